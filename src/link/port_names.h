#pragma once

#include <string>
#include <vector>

#include "link/device_path.h"

namespace kavro {

class Tserial_event;

// What a trial open of a device finds: usable (it opens for reading and
// writing and can be taken for exclusive use right now; it is closed again
// at once), there but not for this user, or neither.
enum class PortProbe { Usable, Denied, Unusable };
PortProbe ProbePort(const std::string& path);
bool PortOpens(const std::string& path);

// Whether a device is there for this user, found without opening it (a
// port that opens may reset the board behind it): there, there but not for
// this user, or gone.
enum class PortPresence { Present, Denied, Missing };
PortPresence PresenceOf(const std::string& path);

// The ports offered for selection, found by trial opening: the connected
// port first (it cannot be opened twice), then /dev/ttyS*, /dev/ttyUSB*,
// /dev/ttyACM*, /dev/rfcomm*, /dev/ttyAMA*, /dev/ttyTHS*, the links in
// /dev/serial/by-id and /dev/serial/by-path, the links of the running
// emulators found in the emulator registry and the extra candidates, each
// listed once.
std::vector<std::string> EnumeratePorts(const Tserial_event* connected,
                                        const std::vector<std::string>& extraCandidates = {});

// The candidates of EnumeratePorts that exist but that this user may not
// open, so that they can be shown with what to do about it.
std::vector<std::string> DeniedPorts(const std::vector<std::string>& extraCandidates = {});

} // namespace kavro
