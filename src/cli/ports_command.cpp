/*
 * Lists serial ports for the ports command, either as JSON objects of port and description or as
 * one text line per port. An empty list is still a success: JSON prints an empty array, and text
 * prints a note to stderr.
 */
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "link/port_description.h"

namespace kavro::cli {

namespace {

int RunPorts(bool json) {
  const std::vector<PortEntry> ports = ListPorts(nullptr);
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const PortEntry& port : ports)
      list.push_back({{"port", port.name}, {"description", port.description}});
    std::cout << list.dump(2) << "\n";
    return kSuccess;
  }
  // The lines of the program's port list: the device name, then what it is.
  for (const PortEntry& port : ports)
    std::cout << port.name << (port.description.empty() ? "" : " (" + port.description + ")")
              << "\n";
  // The note goes to stderr so stdout stays empty, and the exit is still success.
  if (ports.empty())
    std::fprintf(stderr, "No serial ports found\n");
  return kSuccess;
}

} // namespace

void AddPortsCommand(CLI::App& ports, int& exitCode) {
  auto json = std::make_shared<bool>(false);
  ports.add_flag("--json", *json, "Print a JSON list of {port, description}");
  ports.callback([json, &exitCode] { exitCode = RunPorts(*json); });
}

} // namespace kavro::cli
