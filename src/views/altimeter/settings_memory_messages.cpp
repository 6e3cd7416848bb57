/*
 * Turns a TransactionOutcome into the text shown after a settings write or read, or an empty
 * string when there is nothing to report. Byte addresses are printed through Hex and listed with
 * JoinedList. For each outcome, the per-byte problems are reported ahead of a lost link.
 */
#include "views/altimeter/settings_memory_messages.h"

#include <QStringList>

namespace kavro {
namespace {

QString Hex(int value) {
  // Uppercase and padded to two digits: 10 gives "0x0A" and 300 gives "0x12C".
  return QLatin1String("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// "a", "a and b", "a, b and c".
QString JoinedList(const QStringList& items) {
  if (items.size() <= 1)
    return items.value(0);
  return QStringList(items.mid(0, items.size() - 1)).join(QLatin1String(", ")) +
         QLatin1String(" and ") + items.last();
}

QString Name(const SettingsByte& byte) {
  return QString::fromStdString(byte.name);
}

} // namespace

QString WriteProblemText(const QString& subject, const TransactionOutcome& write) {
  // Refused bytes are reported even when the write also did not complete, since their message is
  // checked first.
  if (!write.refused.empty()) {
    QStringList bytes;
    for (const SettingsByte& byte : write.refused)
      bytes << QStringLiteral("%1 (%2)").arg(Hex(byte.address), Name(byte));
    return QStringLiteral("Saving %1 did not complete: the altimeter refused %2 %3.\n\n"
                          "A value too large for its field, or a noisy line, causes this. "
                          "Check the values and save again.")
        .arg(subject, bytes.size() == 1 ? QLatin1String("byte") : QLatin1String("bytes"),
             JoinedList(bytes));
  }
  if (!write.completed)
    return QStringLiteral("Saving %1 did not complete: the link to the altimeter was lost "
                          "before the altimeter had answered every byte.\n\n"
                          "Connect to the altimeter again and save again.")
        .arg(subject);
  return {};
}

QString ReadProblemText(const QString& subject, const TransactionOutcome& read, int first,
                        int count) {
  QStringList bytes;
  for (const TransactionOutcome::Disagreement& d : read.disagreed)
    if (d.byte.address >= first && d.byte.address < first + count)
      bytes << QStringLiteral("%1 (%2: %3 and %4)")
                   .arg(Hex(d.byte.address), Name(d.byte), Hex(d.first), Hex(d.second));
  if (!bytes.empty())
    return QStringLiteral("Loading %1 did not complete: the two copies the altimeter sent of "
                          "%2 %3 differ.\n\n"
                          "The fields keep the values they had. A noisy line causes this: "
                          "load again.")
        .arg(subject, bytes.size() == 1 ? QLatin1String("byte") : QLatin1String("bytes"),
             JoinedList(bytes));
  if (!read.completed)
    return QStringLiteral("Loading %1 did not complete: the link to the altimeter was lost "
                          "before the altimeter had answered.\n\n"
                          "The fields keep the values they had.")
        .arg(subject);
  return {};
}

} // namespace kavro
