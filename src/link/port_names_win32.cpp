#include "link/port_names.h"

#include <algorithm>
#include <string>

#include <windows.h>

#include "link/port_candidates.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

// "COM5" for "\\.\COM5" or "COM5".
std::wstring DosNameOf(const std::string& path) {
  const std::string name = path.starts_with("\\\\.\\") ? path.substr(4) : path;
  return std::wstring(name.begin(), name.end());
}

// COM2 before COM10.
bool NaturalOrder(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The COM ports the drivers announce under HARDWARE\DEVICEMAP\SERIALCOMM:
// one value per port, whose data is the port's name ("COM5").
std::vector<std::string> AnnouncedPorts() {
  std::vector<std::string> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[256];
    DWORD valueNameLength = 256;
    wchar_t data[256] = {};
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS)
      break;
    if (result != ERROR_SUCCESS || type != REG_SZ)
      continue;
    std::string name;
    for (const wchar_t* c = data; *c != L'\0'; ++c)
      name.push_back(static_cast<char>(*c)); // port names are ASCII
    if (!name.empty())
      ports.push_back(name);
  }
  RegCloseKey(key);
  return ports;
}

// The COM ports among the system's device names ("COM5"): a port made
// after start-up, as Wine's links in dosdevices are, is there but not in
// the registry.
std::vector<std::string> DeviceNamePorts() {
  std::vector<std::string> ports;
  std::vector<wchar_t> names(65536);
  const DWORD length = QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
  for (DWORD at = 0; at < length && names[at] != L'\0';) {
    const std::wstring name(names.data() + at);
    at += static_cast<DWORD>(name.size()) + 1;
    if (name.size() > 3 && name.compare(0, 3, L"COM") == 0 &&
        name.find_first_not_of(L"0123456789", 3) == std::wstring::npos)
      ports.emplace_back(name.begin(), name.end());
  }
  return ports;
}

} // namespace

std::vector<std::string> PortCandidates(const std::vector<std::string>& extraCandidates) {
  std::vector<std::string> candidates = AnnouncedPorts();
  for (std::string& port : DeviceNamePorts())
    if (std::find(candidates.begin(), candidates.end(), port) == candidates.end())
      candidates.push_back(std::move(port));
  std::sort(candidates.begin(), candidates.end(), NaturalOrder);
  candidates.insert(candidates.end(), extraCandidates.begin(), extraCandidates.end());
  return candidates;
}

PortProbe ProbePort(const std::string& path) {
  // A COM port opens for one program at a time: a port that opens is free.
  HANDLE port = CreateFileA(DevicePathFor(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE)
    return IsPermissionError(static_cast<int>(GetLastError())) ? PortProbe::Denied
                                                               : PortProbe::Unusable;
  DCB settings{};
  settings.DCBlength = sizeof settings;
  const bool serial = GetCommState(port, &settings) != 0;
  CloseHandle(port);
  return serial ? PortProbe::Usable : PortProbe::Unusable;
}

PortPresence PresenceOf(const std::string& path) {
  // Asked of the device map, not of the port: opening a port may reset the
  // board behind it.
  wchar_t target[1024];
  if (QueryDosDeviceW(DosNameOf(path).c_str(), target, 1024) == 0)
    return PortPresence::Missing;
  return PortPresence::Present;
}

} // namespace kavro
