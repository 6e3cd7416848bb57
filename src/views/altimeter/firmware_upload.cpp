/*
 * Runs the firmware upload in two halves, joined by the listener's signals. A click checks the
 * link, lets the user pick a file, reads its header and sends a version request, keeping the path
 * and header and setting waiting_. When the reply is stored, OnVersionStored checks the header
 * against the reported identity and format, asks Yes or No, and calls the engine's upload hook. A
 * port that closes first ends the wait with a message. While waiting_ is set, a second click is
 * refused.
 */
#include "views/altimeter/firmware_upload.h"

#include "link/altimeter_link.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"

namespace kavro {
namespace {

// Pairs of description and pattern separated by "|", handed to OpenFile as the file dialog's
// filter.
constexpr const char* kFirmwareFilter = "Kavro Firmware File (*.kfw)|*.kfw|All Files (*.*)|*.*";
constexpr const char* kUnreadableText =
    "The firmware file cannot be used:\n%1\n\nNothing was sent to the altimeter.";
constexpr const char* kNoTransferText =
    "This version of Kavro Data Analyzer cannot transfer firmware to the altimeter.\nNothing was "
    "sent: the altimeter keeps the firmware it has.";
constexpr const char* kPortClosedText =
    "The altimeter's port closed before it told its version.\nNothing was sent to the altimeter.";

} // namespace

FirmwareUpload::FirmwareUpload(const AltimeterAccess& access, QObject* parent)
    : QObject(parent), link_(access.link), dialogs_(access.dialogs) {
  connect(&access.listener, &QtAltimeterListener::versionReplyStored, this,
          &FirmwareUpload::OnVersionStored);
  connect(&access.listener, &QtAltimeterListener::portClosed, this, &FirmwareUpload::OnPortClosed);
}

void FirmwareUpload::Tell(const QString& text, const char* caption) {
  dialogs_.Tell(text, QLatin1String(caption), MessageIcon::Exclamation);
}

void FirmwareUpload::UploadFirmware1Click() {
  // An empty link function counts the same as no link.
  AltimeterLink* link = link_ ? link_() : nullptr;
  const auto refuse = [this] {
    dialogs_.Tell(QLatin1String(TVORN2::kRefusalText), QLatin1String(TVORN2::kRefusalCaption));
  };
  if (link == nullptr || waiting_ || !link->engine().IsReady())
    return refuse();
  const QString path =
      dialogs_.OpenFile({QLatin1String(kFirmwareFilter), QStringLiteral(".kfw"), QString(), false});
  // An empty path means the user cancelled the file dialog, which ends the command without a
  // message.
  if (path.isEmpty())
    return;
  FirmwareHeader header;
  const Status read = ReadFirmwareHeader(path.toStdString(), header);
  if (!read.ok())
    return Tell(QLatin1String(kUnreadableText).arg(QString::fromStdString(read.error)),
                kFirmwareCaption);
  // The file dialog may have been open a long while.
  if (!link->engine().IsReady())
    return refuse();
  // The reply is for this check alone: the main window shows no version box
  // for it.
  link->replies().VersionInfoRequested = false;
  // A request the engine does not accept ends silently, before waiting_ is set, so no later reply
  // is taken as this one's.
  if (!link->engine().RequestVersion().ok())
    return;
  path_ = path;
  header_ = header;
  waiting_ = true;
}

void FirmwareUpload::OnVersionStored() {
  if (!waiting_)
    return;
  // The wait is cleared before any check, so every outcome below ends it and a later version reply
  // is ignored.
  waiting_ = false;
  AltimeterLink* link = link_ ? link_() : nullptr;
  // The link may have gone between the request and the reply. The stored reply is then dropped
  // without a message.
  if (link == nullptr)
    return;
  // The identity the altimeter has just reported.
  const AltimeterReplies& altimeter = link->replies();
  if (auto incompatible = FirmwareIncompatibility(header_, altimeter))
    return Tell(QString::fromStdString(*incompatible), kIncompatibleCaption);
  const QString confirmation = QString::fromStdString(FirmwareConfirmationText(header_));
  if (auto badFormat = FirmwareFormatProblem(header_))
    return Tell(QString::fromStdString(*badFormat), kBadFirmwareCaption);
  const MessageButton answer =
      dialogs_.Message({confirmation, QLatin1String(kFirmwareCaption), MessageIcon::Exclamation,
                        kButtonYes | kButtonNo, kButtonNo});
  // Any answer but Yes ends the command. No is the default answer.
  if (answer != kButtonYes)
    return;
  // The hook has no wire format and sends nothing; it never reports an
  // update, so the user is never told of one.
  if (!link->engine().UploadFirmwareImage(path_.toStdString()).ok())
    Tell(QLatin1String(kNoTransferText), kFirmwareCaption);
}

void FirmwareUpload::OnPortClosed() {
  if (!waiting_)
    return;
  // Only an upload that is still waiting is told about the closed port. A port that closes at any
  // other time is ignored here.
  waiting_ = false;
  Tell(QLatin1String(kPortClosedText), kFirmwareCaption);
}

} // namespace kavro
