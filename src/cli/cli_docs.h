#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kavro::cli {

// What a manual page says beyond the command line's own descriptions.
struct ManPageText {
  std::string section = "1";
  std::string source;      // "Kavro Data Analyzer 0.1"
  std::string description; // paragraphs, separated by blank lines
  std::string exitStatus;  // one paragraph
  std::string seeAlso;     // "DataAnalyzer(1), vorn-sim(1)"
};

// A manual page (troff) of a command line: its synopsis, then every
// subcommand, nested ones included, with its options and positionals as the
// help shows them. Written from the same definitions as --help, so the two
// cannot disagree.
std::string ManPage(const CLI::App& app, const ManPageText& text);

// A bash completion script for a command line: subcommands and options at
// each level, the choices of options that list them ("{auto,kdf}"), and file
// names for every other value.
std::string BashCompletion(const CLI::App& app);

// Adds the hidden flags --manual-page and --bash-completion that print the
// two documents and end the program, for the build to install them.
void AddDocumentFlags(CLI::App& app, ManPageText text);

} // namespace kavro::cli
