#pragma once

#include <QObject>
#include <QString>

#include "link/firmware_header.h"
#include "views/altimeter/altimeter_access.h"

namespace kavro {

class QtAltimeterListener;
class UserDialogs;

// Advanced > "Upload Firmware": picks a .kfw file, reads its header, asks
// the altimeter for its version, checks that the file suits it, shows the
// version and checksum and asks for confirmation. No transfer protocol is
// known, so a confirmed upload is told plainly that nothing was sent.
class FirmwareUpload : public QObject {
  Q_OBJECT

public:
  explicit FirmwareUpload(const AltimeterAccess& access, QObject* parent = nullptr);

  // Waiting for the altimeter's answer to the version request.
  bool WaitingForVersion() const { return waiting_; }

public slots:
  void UploadFirmware1Click();

private:
  void OnVersionStored();
  void OnPortClosed();
  void Tell(const QString& text, const char* caption);

  std::function<AltimeterLink*()> link_;
  UserDialogs& dialogs_;
  bool waiting_ = false;
  QString path_;
  FirmwareHeader header_;
};

} // namespace kavro
