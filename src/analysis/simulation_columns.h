#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// What a simulation's column holds, of what the comparison reads.
enum class SimulationQuantity {
  Time,
  Altitude,
  VerticalVelocity,
  VerticalAcceleration,
  MachNumber,
  DragCoefficient,
  ReferenceArea,
};

// "time", "altitude", ... as messages name it.
const char* SimulationQuantityName(SimulationQuantity quantity);

// A column of the header that the comparison reads: where it is, and the
// factor that turns its values into seconds, feet, ft/s, ft/s/s, square
// metres or plain numbers.
struct SimulationColumn {
  SimulationQuantity quantity;
  size_t index = 0;
  double factor = 1;
};

// Picks the columns to read from a header's headings ("Altitude (m)",
// "Vz [ft/s]", "altitude_ft", "Drag coefficient ()"), whatever their order:
// where several name one quantity (a simulator's "Altitude AGL" beside its
// "Z"), the closer name wins. Names and units are compared without regard
// to case, spaces, a zero-width space, "^" or the encoding of "²" and "°".
// Fails, naming the heading, when a column that is read has a unit that is
// not one of its quantity's (or none where one is needed).
struct SimulationColumns {
  std::vector<SimulationColumn> columns;
  std::string error; // empty when every chosen column can be read

  const SimulationColumn* Find(SimulationQuantity quantity) const;
};
SimulationColumns ChooseSimulationColumns(const std::vector<std::string>& headings);

} // namespace kavro
