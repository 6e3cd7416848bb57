#include "views/altimeter/settings_memory_messages.h"

#include <QStringList>

#include "link/profile_codec.h"

namespace kavro {
namespace {

QString Hex(int value) {
  return QLatin1String("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// "a", "a and b", "a, b and c".
QString JoinedList(const QStringList& items) {
  if (items.size() <= 1)
    return items.value(0);
  return QStringList(items.mid(0, items.size() - 1)).join(QLatin1String(", ")) +
         QLatin1String(" and ") + items.last();
}

QString ByteWithName(int address) {
  return QStringLiteral("%1 (%2)").arg(Hex(address), MemoryByteName(address));
}

// Field and byte of each offset of a profile; a two-byte field's high byte
// comes first.
struct ProfileByte {
  const char* field;
  const char* part;
};
constexpr ProfileByte kProfileByteNames[kProfileBytes] = {
    {"sample rate", nullptr},
    {"channel 1 trigger", nullptr},
    {"channel 1 delay", "high byte"},
    {"channel 1 delay", "low byte"},
    {"channel 1 altitude", "high byte"},
    {"channel 1 altitude", "low byte"},
    {"channel 1 barometric counts", "high byte"},
    {"channel 1 barometric counts", "low byte"},
    {"channel 2 trigger", nullptr},
    {"channel 2 delay", "high byte"},
    {"channel 2 delay", "low byte"},
    {"channel 2 altitude", "high byte"},
    {"channel 2 altitude", "low byte"},
    {"channel 2 barometric counts", "high byte"},
    {"channel 2 barometric counts", "low byte"},
};

QString FieldAndPart(const char* field, const char* part) {
  QString name = QLatin1String(field);
  if (part != nullptr)
    name += QLatin1String(", ") + QLatin1String(part);
  return name;
}

} // namespace

QString MemoryByteName(int address) {
  for (int base : {kProfile1Base, kProfile2Base}) {
    if (address >= base && address < base + kProfileBytes) {
      const ProfileByte& byte = kProfileByteNames[address - base];
      return FieldAndPart(byte.field, byte.part);
    }
  }
  if (address == kTelemetryAddress)
    return QStringLiteral("telemetry channel");
  const int latch = address - kLatchTimesAddress;
  if (latch >= 0 && latch < 8)
    return QStringLiteral("profile %1 channel %2 latch time, %3")
        .arg(latch / 4 + 1)
        .arg(latch / 2 % 2 + 1)
        .arg(latch % 2 == 0 ? QLatin1String("high byte") : QLatin1String("low byte"));
  return QStringLiteral("settings byte");
}

QString WriteProblemText(const QString& subject, const MemoryTransaction& write) {
  if (!write.refused.empty()) {
    QStringList bytes;
    for (int address : write.refused)
      bytes << ByteWithName(address);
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

QString ReadProblemText(const QString& subject, const MemoryTransaction& read, int first,
                        int count) {
  QStringList bytes;
  for (const MemoryTransaction::Disagreement& d : read.disagreed)
    if (d.address >= first && d.address < first + count)
      bytes << QStringLiteral("%1 (%2: %3 and %4)")
                   .arg(Hex(d.address), MemoryByteName(d.address), Hex(d.first), Hex(d.second));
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
