// The firmware upload against the emulated altimeter: the file dialog, the
// header, the version asked of the altimeter, the checks and the texts.
#include <sys/stat.h>

#include <QTest>

#include "app/app_test_support.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_rig.h"
#include "views/altimeter/firmware_upload.h"

namespace kavro::test {

namespace {

// Builds a 64-byte file filled with 0xA5 and writes the header fields low byte first: the marker
// at 0, the checksum at 4, then major, minor, hardware and sensor code as 4-byte values at 16, 20,
// 24 and 28. Bytes 2-3, 6-15 and 32-63 stay 0xA5.
std::vector<uint8_t> FirmwareFile(uint16_t marker, uint16_t checksum, int32_t major, int32_t minor,
                                  int32_t hardware, int32_t sensorCode) {
  std::vector<uint8_t> bytes(64, 0xA5);
  // Stores the low `count` bytes of value, low byte first; for example, checksum 0x3C4D at 4 gives
  // bytes[4] = 0x4D and bytes[5] = 0x3C.
  auto put = [&](size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, marker, 2);
  put(4, checksum, 2);
  put(16, static_cast<uint32_t>(major), 4);
  put(20, static_cast<uint32_t>(minor), 4);
  put(24, static_cast<uint32_t>(hardware), 4);
  put(28, static_cast<uint32_t>(sensorCode), 4);
  return bytes;
}

// Checked against the file FirmwareFile(1, 0x3C4D, 1, 7, 2, 0x21) builds; the checksum appears
// here in lower-case hex.
const QString kConfirmation = QStringLiteral(
    "This option will load firmware into your VORN\nunit. It must NOT be interrupted.\nNew FW "
    "version:1.7 for 2.33\nChecksum = 0x3c4d\n\nDo you wish to proceed?");
const QString kNoTransfer =
    QStringLiteral("This version of Kavro Data Analyzer cannot transfer firmware to the "
                   "altimeter.\nNothing was sent: the altimeter keeps the firmware it has.");

} // namespace

// Each test gets a fresh folder from init and a rig from StartRig. cleanup drops the upload first,
// because its link accessor reads rig_, then the rig, then the folder.
class FirmwareUploadTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<AltimeterRig> rig_;
  std::unique_ptr<FirmwareUpload> upload_;

  ModalDialogs& dialogs() { return rig_->dialogs; }

  void StartRig(sim::EmulatorOptions options = {}) {
    rig_ = std::make_unique<AltimeterRig>(std::move(options));
    QVERIFY(rig_->Connect());
    // The upload gets the rig's listener and dialogs, plus a function that returns the rig's
    // current link each time it is called.
    upload_ = std::make_unique<FirmwareUpload>(
        AltimeterAccess{rig_->listener, rig_->dialogs, [this] { return rig_->link.get(); }});
  }

  // Picks the file and waits until the procedure has ended.
  void Upload(const std::string& path) {
    // The file dialog answers with this path. The wait ends once the upload no longer waits for
    // the altimeter's version reply, or after kRigWait.
    dialogs().fileAnswers = {QString::fromStdString(path)};
    upload_->UploadFirmware1Click();
    QVERIFY(QTest::qWaitFor([this] { return !upload_->WaitingForVersion(); }, kRigWait));
  }

  // What the program sent after the handshake.
  std::vector<uint8_t> SentAfterHandshake() {
    const auto received = rig_->emulator->Received();
    // Skips the first two received bytes, which are the handshake's two CRs.
    return {received.begin() + 2, received.end()};
  }

private slots:
  void init() { dir_ = std::make_unique<TempDir>(); }
  void cleanup() {
    upload_.reset();
    rig_.reset();
    dir_.reset();
  }

  // Runs the same file twice on one rig. No ends after the confirmation, and Yes adds the
  // no-transfer message. Both runs ask the altimeter for its version before confirming, hence two
  // 'v'.
  void TheExampleFileIsConfirmedButNothingIsTransferred() {
    StartRig();
    WriteBytes(dir_->file("fw.kfw"), FirmwareFile(1, 0x3C4D, 1, 7, 2, 0x21));
    for (const MessageButton answer : {kButtonNo, kButtonYes}) {
      dialogs().calls.clear();
      dialogs().messageAnswers = {answer};
      Upload(dir_->file("fw.kfw"));
      const DialogCall& open = dialogs().calls.at(0);
      QCOMPARE(open.kind, DialogCall::OpenFile);
      QCOMPARE(open.text, QStringLiteral("Kavro Firmware File (*.kfw)|*.kfw|All Files (*.*)|*.*"));
      QCOMPARE(open.caption, QStringLiteral(".kfw"));
      const auto messages = dialogs().Messages();
      QCOMPARE(messages.at(0).text, kConfirmation);
      QCOMPARE(messages.at(0).caption, QStringLiteral("Firmware Update"));
      QCOMPARE(messages.at(0).icon, MessageIcon::Exclamation);
      QCOMPARE(messages.at(0).buttons, kButtonYes | kButtonNo);
      // Answering No leaves the confirmation as the only message.
      if (answer == kButtonNo) {
        QCOMPARE(messages.size(), size_t{1});
        continue;
      }
      QCOMPARE(dialogs().MessageLines().at(1), QStringLiteral("Firmware Update: ") + kNoTransfer);
    }
    // Only the two version requests went to the altimeter, and the version
    // reply set no request for the version box.
    QCOMPARE(SentAfterHandshake(), (std::vector<uint8_t>{'v', 'v'}));
    QVERIFY(!rig_->link->replies().VersionInfoRequested);
  }

  // A hardware-type-3 altimeter is refused for the file whatever its marker, so the hardware check
  // runs before the format check. Only matching hardware reaches marker 2's bad-format message.
  void TheAltimeterIsCheckedBeforeTheFileFormat() {
    struct Case {
      uint16_t hardware;
      uint16_t marker;
      QString expected;
    };
    const Case cases[] = {
        {3, 1,
         "Incompatible Firmware: The selected firmware file is for hardware type 2.33\nYou have "
         "3.33.\n\nIt is incompatible."},
        // Another format on another altimeter is reported as incompatible.
        {3, 2,
         "Incompatible Firmware: The selected firmware file is for hardware type 2.33\nYou have "
         "3.33.\n\nIt is incompatible."},
        {2, 2, "Bad file: File is not in valid .kfw format"},
    };
    for (const Case& c : cases) {
      sim::EmulatorOptions options;
      options.flight.hardwareType = c.hardware;
      StartRig(options);
      WriteBytes(dir_->file("fw.kfw"), FirmwareFile(c.marker, 0x3C4D, 1, 7, 2, 0x21));
      Upload(dir_->file("fw.kfw"));
      QCOMPARE(dialogs().MessageLines(), QStringList{c.expected});
      QCOMPARE(dialogs().Messages().at(0).icon, MessageIcon::Exclamation);
      // Each case sent only the version request after the handshake.
      QCOMPARE(SentAfterHandshake(), std::vector<uint8_t>{'v'});
      // Called by hand so that the next case starts with a fresh rig and folder.
      cleanup();
      init();
    }
  }

  // Four paths that cannot hold a header: 31 bytes (one short of 32), a folder and a FIFO made
  // with POSIX mkdir and mkfifo, and a path never created. Only the start and end of each message
  // are compared. No 'v' is sent, so these checks come before the version request.
  void AFileThatIsNoFirmwareHeaderSendsNothing() {
    StartRig();
    WriteBytes(dir_->file("short.kfw"), std::vector<uint8_t>(31, 0x01));
    QVERIFY(mkdir(dir_->file("folder.kfw").c_str(), 0700) == 0);
    QVERIFY(mkfifo(dir_->file("pipe.kfw").c_str(), 0600) == 0);
    const std::pair<std::string, QString> cases[] = {
        {"short.kfw", ": 31 bytes is too short for a firmware header of 32 bytes"},
        {"folder.kfw", ": is a folder, not a file"},
        {"pipe.kfw", ": is a device or pipe, not a file"},
        {"gone.kfw", ": cannot open"},
    };
    for (const auto& [name, reason] : cases) {
      dialogs().calls.clear();
      Upload(dir_->file(name));
      const auto messages = dialogs().Messages();
      QCOMPARE(messages.size(), size_t{1});
      QCOMPARE(messages[0].caption, QStringLiteral("Firmware Update"));
      const QString expectedStart = QStringLiteral("The firmware file cannot be used:\n") +
                                    QString::fromStdString(dir_->file(name)) + reason;
      QVERIFY2(messages[0].text.startsWith(expectedStart), qPrintable(messages[0].text));
      QVERIFY(messages[0].text.endsWith(QStringLiteral("\n\nNothing was sent to the altimeter.")));
    }
    QCOMPARE(rig_->link->BytesSent(), uint64_t{2}); // the handshake's two CRs
  }

  void ABusyLinkIsRefusedBeforeTheFileDialog() {
    // An altimeter whose version reply never ends keeps the link busy for
    // as long as the test needs, however fast or slow the machine.
    sim::EmulatorOptions options;
    options.faults.trickle = true;
    StartRig(std::move(options));
    // The trickled version reply keeps the link from being Ready, so the click is refused before
    // any file dialog. The refusal is the only dialog call.
    QVERIFY(rig_->link->engine().RequestVersion().ok());
    upload_->UploadFirmware1Click();
    QCOMPARE(dialogs().MessageLines(),
             QStringList{"Altimeter comm problem: The Altimeter is not in the correct "
                         "state.\nPlease verify that it is turned on\nand not currently busy."});
    QCOMPARE(dialogs().calls.size(), size_t{1});
  }

  void AHangUpBeforeTheVersionReplyEndsTheUpload() {
    sim::EmulatorOptions options;
    // Only the two handshake prompts get through, so the version reply never arrives.
    options.faults.stallAfterBytes = 2; // the handshake's prompts, then silence
    StartRig(options);
    WriteBytes(dir_->file("fw.kfw"), FirmwareFile(1, 0x3C4D, 1, 7, 2, 0x21));
    dialogs().fileAnswers = {QString::fromStdString(dir_->file("fw.kfw"))};
    upload_->UploadFirmware1Click();
    // The click returns while the upload still waits for the version reply.
    QVERIFY(upload_->WaitingForVersion());
    // Closing the emulator's port ends the wait with the closed-port message instead of a reply.
    rig_->emulator->Stop();
    QVERIFY(QTest::qWaitFor([this] { return !upload_->WaitingForVersion(); }, kRigWait));
    QCOMPARE(dialogs().MessageLines(),
             QStringList{"Firmware Update: The altimeter's port closed before it told its "
                         "version.\nNothing was sent to the altimeter."});
  }
};

KAVRO_APP_TEST(FirmwareUploadTest);

} // namespace kavro::test

#include "firmware_upload_test.moc"
