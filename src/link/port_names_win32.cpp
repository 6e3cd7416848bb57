#include "link/port_names.h"

#include <algorithm>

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
  // Natural order: COM2 before COM10.
  std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return ports;
}

} // namespace

std::vector<std::string> PortCandidates(const std::vector<std::string>& extraCandidates) {
  std::vector<std::string> candidates = AnnouncedPorts();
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
