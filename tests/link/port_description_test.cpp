// What the port list says each port is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "link/link_test_support.h"
#include "link/port_description.h"
#include "link/serial_event.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// A sysfs tree as the kernel lays it out: class/tty/NAME/device links to the
// device the tty hangs off, an interface of a USB device for an adapter.
class FakeSysfs {
public:
  // Builds a USB device folder named after the tty, with an interface folder below it holding the
  // tty, and the class/tty link to the interface. This puts the maker, model and serial files one
  // level above what the link points at. An empty string leaves its file out, which is how the
  // cases without a serial or a maker are made.
  void AddUsbTty(const std::string& tty, const std::string& maker, const std::string& model,
                 const std::string& serial) {
    const fs::path usb = root() / "devices/pci0000:00/usb1" / ("1-" + tty);
    const fs::path interface = usb / (usb.filename().string() + ":1.0");
    fs::create_directories(interface / tty);
    if (!maker.empty())
      test::WriteText((usb / "manufacturer").string(), maker + "\n");
    if (!model.empty())
      test::WriteText((usb / "product").string(), model + "\n");
    if (!serial.empty())
      test::WriteText((usb / "serial").string(), serial + "\n");
    Link(tty, interface);
  }
  // A built-in port's device folder carries no maker, model or serial files, and the expected text
  // for it is the fixed "built-in serial port".
  void AddBuiltInTty(const std::string& tty) {
    const fs::path device = root() / "devices/pnp0/00:0" / tty;
    fs::create_directories(device);
    Link(tty, device);
  }
  // Passed to DescribePort as the sysfs root; root() returns the same folder.
  std::string path() const { return dir_.path(); }

private:
  fs::path root() const { return dir_.path(); }
  // Without this class/tty entry the port counts as having no device, which is what the ttyS1 case
  // relies on.
  void Link(const std::string& tty, const fs::path& device) {
    const fs::path entry = root() / "class/tty" / tty;
    fs::create_directories(entry);
    fs::create_directory_symlink(device, entry / "device");
  }
  test::TempDir dir_;
};

TEST(PortDescription, UsbAdaptersAreToldApartByMakerModelAndSerial) {
  test::TempDir runtime; // no emulator registered
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  FakeSysfs sysfs;
  sysfs.AddUsbTty("ttyUSB0", "Acme Devices", "USB Serial Cable", "A1B2");
  sysfs.AddUsbTty("ttyUSB1", "Acme Devices", "USB Serial Cable", "");
  sysfs.AddUsbTty("ttyACM0", "", "Flight Bridge", "");
  sysfs.AddBuiltInTty("ttyS0");
  // Names come in several spellings: with /dev/, bare, and COM1, which stands for ttyS0. The
  // description joins maker and model with a space and appends ", serial" only when a serial file
  // exists.
  const struct {
    const char* port;
    const char* description;
  } cases[] = {
      {"/dev/ttyUSB0", "Acme Devices USB Serial Cable, serial A1B2"},
      {"ttyUSB1", "Acme Devices USB Serial Cable"},
      {"/dev/ttyACM0", "Flight Bridge"},
      {"COM1", "built-in serial port"},
      {"/dev/ttyS1", ""}, // no device: the system says nothing
      {"/dev/pts/7", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DescribePort(c.port, sysfs.path()), c.description) << c.port;
}

TEST(PortDescription, AnEmulatorIsNamedByItsLinkAndItsDevice) {
  test::TempDir runtime;
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  sim::EmulatorOptions options;
  options.linkPath = runtime.file("vorn");
  sim::AltimeterEmulator emulator(options);
  ASSERT_TRUE(emulator.Start().ok());
  // The emulator's symlink and the device it points to are described alike.
  EXPECT_EQ(DescribePort(options.linkPath), kEmulatorDescription);
  EXPECT_EQ(DescribePort(emulator.DevicePath()), kEmulatorDescription);

  // The list keeps the enumeration's order and describes every entry.
  test::PtyPair other;
  Tserial_event port;
  ASSERT_EQ(port.connect(options.linkPath), 0);
  // Only the connected link and the pty are candidates. The connected port leads and the pty
  // closes the list; other entries may fall in between, so only front and back are checked.
  const std::vector<PortEntry> entries = ListPorts(&port, {other.slavePath()});
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries.front().name, options.linkPath);
  EXPECT_EQ(entries.front().description, kEmulatorDescription);
  EXPECT_EQ(entries.back().name, other.slavePath());
  EXPECT_EQ(entries.back().description, "");
  port.disconnectAndWait();

  emulator.Stop();
  // Once the emulator stops, its link no longer describes as an emulator.
  EXPECT_EQ(DescribePort(options.linkPath), "");
}

// The configured port and the last one that connected lead the list, each
// once, whether or not they open now.
TEST(PortDescription, RememberedPortsComeFirstOnceAndSayWhenTheyAreGone) {
  test::TempDir runtime;
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  test::PtyPair configured;
  // The third argument lists the remembered ports, which come before the enumeration in their own
  // order; a path given in both is listed once.
  const std::vector<PortEntry> entries =
      ListPorts(nullptr, {configured.slavePath()}, {configured.slavePath(), "/no/such/port"});
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, configured.slavePath());
  // A remembered port that exists but has no sysfs device gets an empty description, while one
  // that cannot be found is marked as not present.
  EXPECT_EQ(entries[0].description, "");
  EXPECT_EQ(entries[1].name, "/no/such/port");
  EXPECT_EQ(entries[1].description, kNotPresentDescription);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [&](const PortEntry& e) { return e.name == configured.slavePath(); }),
            1);
}

} // namespace
} // namespace kavro
