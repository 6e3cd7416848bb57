/*
 * Builds the Peek dialog and follows one read at a time. A click parses the location, asks the
 * engine to peek it and, if the engine accepts, blanks the result and records waiting_ and
 * address_. The listener's byte-read, disagreement and port-closed signals each end that wait. A
 * read shows the value in decimal; the other two tell the user why no value came. A signal for
 * another address, or one that arrives when nothing is awaited, is ignored.
 */
#include "views/altimeter/peek_form.h"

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
#include "views/value_label.h"

namespace kavro {

namespace {

const char* const kNoByte = "- - - - - - -";
const char* const kCaption = "Peek";

} // namespace

TV2_PeekForm::TV2_PeekForm(AltimeterAccess access, QWidget* parent)
    : QDialog(parent), access_(std::move(access)) {
  setObjectName(QStringLiteral("V2_PeekForm"));
  setWindowTitle(QStringLiteral("V2_PeekForm"));

  auto* location = new QLabel(QStringLiteral("&Location"), this);
  Edit1 = new QLineEdit(QStringLiteral("Edit1"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("Location"));
  location->setBuddy(Edit1);
  PeekButton = new QPushButton(QStringLiteral("Peek"), this);
  PeekButton->setObjectName(QStringLiteral("PeekButton"));
  PeekButton->setAccessibleName(QStringLiteral("Peek"));
  // Enter in the location field peeks. OK is not auto-default, so it does not take Enter when it
  // gets focus.
  PeekButton->setDefault(true);
  auto* result = new QLabel(QStringLiteral("Data"), this);
  ReturnedPeekDataLabel = new QLabel(QLatin1String(kNoByte), this);
  ReturnedPeekDataLabel->setObjectName(QStringLiteral("ReturnedPeekDataLabel"));
  SetValueCaption(*ReturnedPeekDataLabel, QStringLiteral("Returned data"));
  ReturnedPeekDataLabel->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                 Qt::TextSelectableByKeyboard);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setAccessibleName(QStringLiteral("OK"));
  OKButton->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(12);
  fields->addWidget(location, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(PeekButton, 0, 2);
  fields->addWidget(result, 1, 0);
  fields->addWidget(ReturnedPeekDataLabel, 1, 1, 1, 2);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The minimum width is 24 widths of "M" in the dialog's font, which leaves room for the
  // location, the button and the placeholder.
  setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);

  connect(PeekButton, &QPushButton::clicked, this, &TV2_PeekForm::PeekButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  QtAltimeterListener& listener = access_.listener;
  // The listener's signals are connected for the dialog's whole life. The waiting_ and address_
  // checks in each slot decide whether a signal is this dialog's.
  connect(&listener, &QtAltimeterListener::memoryByteRead, this, &TV2_PeekForm::ByteRead);
  connect(&listener, &QtAltimeterListener::memoryReadDisagreed, this, &TV2_PeekForm::ReadDisagreed);
  connect(&listener, &QtAltimeterListener::portClosed, this, &TV2_PeekForm::PortClosed);
}

void TV2_PeekForm::PeekButtonClick() {
  const std::optional<int> address = ByteFromText(Edit1->text(), QStringLiteral("Location"),
                                                  access_.dialogs, QLatin1String(kCaption));
  if (!address)
    return;
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->PeekMemory(*address).ok()) {
    // A missing engine and a refused peek both get the shared refusal message. Neither blanks the
    // result or starts a wait.
    access_.TellRefusal();
    return;
  }
  // The old value is blanked before the wait starts, so a value from an earlier read is not taken
  // as the answer.
  ShowValue(*ReturnedPeekDataLabel, QLatin1String(kNoByte));
  waiting_ = true;
  // A second peek replaces the awaited address. For example, after peeking 10 and then 20, a late
  // byte for 10 is ignored and only the byte for 20 is shown.
  address_ = *address;
}

void TV2_PeekForm::ByteRead(int address, int value) {
  if (!waiting_ || address != address_)
    return;
  waiting_ = false;
  // The value is shown in decimal, so a byte of $FF appears as "255".
  ShowValue(*ReturnedPeekDataLabel, QString::number(value));
}

void TV2_PeekForm::ReadDisagreed(int address, int first, int second) {
  if (!waiting_ || address != address_)
    return;
  // Once the copies disagree, the wait ends and the result stays blank.
  waiting_ = false;
  access_.dialogs.Tell(QStringLiteral("The altimeter sent two different copies of the byte at "
                                      "location %1 (%2 and %3), so nothing was read.")
                           .arg(address)
                           .arg(first)
                           .arg(second),
                       QLatin1String(kCaption), MessageIcon::Exclamation);
}

// Every end of the link (a hang-up, an unplugged adapter, another port
// chosen) closes the port, so a byte still awaited never comes.
void TV2_PeekForm::PortClosed() {
  // A closed port while nothing is awaited needs no message.
  if (!waiting_)
    return;
  waiting_ = false;
  access_.dialogs.Tell(QStringLiteral("The altimeter's port closed before the byte at location "
                                      "%1 arrived.")
                           .arg(address_),
                       QLatin1String(kCaption), MessageIcon::Exclamation);
}

} // namespace kavro
