/*
 * Builds the Poke dialog and carries one write through it. PokeButtonClick parses Location and
 * Data as bytes, asks the engine to poke, and on acceptance records the address and value and sets
 * waiting_. The listener's memoryWriteAnswered then reaches WriteAnswered, which gives a verdict
 * only for the awaited address, and portClosed reaches PortClosed, which ends a wait whose answer
 * can no longer come. waiting_ is the state both handlers share: it is set only after a poke the
 * engine accepted, and the first of the two answers to arrive clears it.
 */
#include "views/altimeter/poke_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/vorn2.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/memory_texts.h"

namespace kavro {

namespace {

const char* const kCaption = "Poke";

} // namespace

TV2_PokeForm::TV2_PokeForm(AltimeterAccess access, QWidget* parent)
    : QDialog(parent), access_(std::move(access)) {
  setObjectName(QStringLiteral("V2_PokeForm"));
  setWindowTitle(QStringLiteral("V2_PokeForm"));

  auto addEdit = [this](const char* caption, const char* name) {
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(QLatin1String(caption));
    return edit;
  };
  auto* location = new QLabel(QStringLiteral("&Location"), this);
  LocationEdit = addEdit("Location", "LocationEdit");
  location->setBuddy(LocationEdit);
  auto* data = new QLabel(QStringLiteral("&Data"), this);
  DataEdit = addEdit("Data", "DataEdit");
  data->setBuddy(DataEdit);
  PokeButton = new QPushButton(QStringLiteral("Poke"), this);
  PokeButton->setObjectName(QStringLiteral("PokeButton"));
  PokeButton->setAccessibleName(QStringLiteral("Poke"));
  PokeButton->setDefault(true);
  PokeResultLabel = new QLabel(this);
  PokeResultLabel->setObjectName(QStringLiteral("PokeResultLabel"));
  PokeResultLabel->setAccessibleName(QStringLiteral("Poke result"));
  PokeResultLabel->setWordWrap(true);
  PokeResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setAccessibleName(QStringLiteral("OK"));
  // With auto-default off, focusing OK does not take the default away from Poke, so Enter keeps
  // poking.
  OKButton->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(12);
  fields->addWidget(location, 0, 0);
  fields->addWidget(LocationEdit, 0, 1);
  fields->addWidget(data, 1, 0);
  fields->addWidget(DataEdit, 1, 1);
  fields->addWidget(PokeButton, 1, 2);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(PokeResultLabel);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The dialog is at least 26 widths of 'M' wide in the current font, so it grows with the font
  // size.
  setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 26);

  connect(PokeButton, &QPushButton::clicked, this, &TV2_PokeForm::PokeButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(&access_.listener, &QtAltimeterListener::memoryWriteAnswered, this,
          &TV2_PokeForm::WriteAnswered);
  connect(&access_.listener, &QtAltimeterListener::portClosed, this, &TV2_PokeForm::PortClosed);
}

void TV2_PokeForm::PokeButtonClick() {
  const std::optional<int> address = ByteFromText(LocationEdit->text(), QStringLiteral("Location"),
                                                  access_.dialogs, QLatin1String(kCaption));
  // Location is parsed first; when it does not yield a byte, Data is not read and nothing is sent.
  if (!address)
    return;
  const std::optional<int> value = ByteFromText(DataEdit->text(), QStringLiteral("Data"),
                                                access_.dialogs, QLatin1String(kCaption));
  if (!value)
    return;
  TVORN2* engine = access_.engine();
  // A missing engine and a refused poke end the same way: waiting_ stays false, so no later answer
  // is taken for this click.
  if (engine == nullptr || !engine->PokeMemory(*address, *value).ok()) {
    access_.TellRefusal();
    return;
  }
  // The old verdict is cleared, and the address and value are kept, only once the engine has
  // accepted the poke; WriteAnswered matches on address_ and reports value_.
  PokeResultLabel->clear();
  waiting_ = true;
  address_ = *address;
  value_ = *value;
}

void TV2_PokeForm::WriteAnswered(int address, bool matched) {
  // Profile and latch-time writes are answered too; only this poke counts.
  if (!waiting_ || address != address_)
    return;
  // Cleared before the text is set, so a second answer for the same address is ignored.
  waiting_ = false;
  PokeResultLabel->setText(
      matched ? QStringLiteral("Stored %1 at location %2.").arg(value_).arg(address_)
              : QStringLiteral("Not stored: the altimeter's echo of location %1 did not match, "
                               "so it was answered N.")
                    .arg(address_));
}

// Every end of the link (a hang-up, an unplugged adapter, another port
// chosen) closes the port, so an answer still awaited never comes.
void TV2_PokeForm::PortClosed() {
  // With no poke awaited, a closing port leaves the label as it is and says nothing.
  if (!waiting_)
    return;
  waiting_ = false;
  PokeResultLabel->setText(QStringLiteral("No answer: the port closed."));
  access_.dialogs.Tell(QStringLiteral("The altimeter's port closed before the altimeter answered "
                                      "the poke of location %1; the byte may or may not have been "
                                      "stored.")
                           .arg(address_),
                       QLatin1String(kCaption), MessageIcon::Exclamation);
}

} // namespace kavro
