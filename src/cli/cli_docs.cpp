/*
 * Builds a troff manual page and a bash completion script from a CLI11 app tree, and adds hidden
 * flags that print them. Both walk the tree recursively and keep only subcommands and options
 * whose group is not empty, the mark CLI11 uses for hidden entries. The two flags AddDocumentFlags
 * adds are put in such an empty group, so they appear in neither output. ManPage writes the fixed
 * sections and hands the command tree to WriteCommand. BashCompletion flattens the tree into
 * slash-joined paths with CollectCommands, then writes two case-dispatch shell functions and the
 * completion function that walks typed words along those paths.
 */
#include "cli/cli_docs.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace kavro::cli {
namespace {

// Text as troff shows it literally: backslashes and hyphens escaped, and no
// line that starts with a control character.
std::string Roff(const std::string& text) {
  // Escapes as it copies: "a-b\c" becomes "a\-b\\c". A line beginning with "." or "'" gets the
  // zero-width "\&" in front, so troff does not read it as a request.
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\''))
      out += "\\&";
    if (c == '\\')
      out += "\\\\";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    // The start of the text counts as a line start, and so does every character after a newline.
    lineStart = c == '\n';
  }
  return out;
}

std::vector<const CLI::App*> VisibleSubcommands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

std::vector<const CLI::Option*> VisibleOptions(const CLI::App& app) {
  return app.get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
}

// "kavro altimeter peek": the words that reach a subcommand.
std::string CommandPath(const CLI::App& app) {
  const CLI::App* parent = app.get_parent();
  // Recurses up to the root, so the root alone gives just its own name.
  return parent == nullptr ? app.get_name() : CommandPath(*parent) + " " + app.get_name();
}

std::string OptionNames(const CLI::Option& option) {
  std::string names;
  for (const std::string& name : option.get_snames())
    names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option.get_lnames())
    names += (names.empty() ? "--" : ", --") + name;
  return names;
}

bool TakesValue(const CLI::Option& option) {
  // An option that expects no value at most is a flag.
  return option.get_expected_max() != 0;
}

// The choices an option lists in its type ("TEXT:{auto,kdf}" or
// "INT:{1,2,3}"), separated by spaces; empty when it lists none.
std::string Choices(const CLI::Option& option) {
  // Takes the text between the first "{" and the next "}": "INT:{1,2,3}" gives "1 2 3". Without a
  // "{", the search for "}" also finds nothing, and the result is empty.
  const std::string type = option.get_type_name();
  const size_t open = type.find('{');
  const size_t close = type.find('}', open);
  if (open == std::string::npos || close == std::string::npos)
    return {};
  std::string choices = type.substr(open + 1, close - open - 1);
  for (char& c : choices)
    if (c == ',')
      c = ' ';
  return choices;
}

void WriteCommand(std::ostringstream& out, const CLI::App& app) {
  const auto options = VisibleOptions(app);
  const auto subcommands = VisibleSubcommands(app);
  // The usage reads as the command path, then [OPTIONS] when any named option exists, then each
  // positional name in order, then SUBCOMMAND when there are visible subcommands.
  std::string usage = CommandPath(app);
  bool hasNamedOptions = false;
  for (const CLI::Option* option : options)
    hasNamedOptions = hasNamedOptions || option->nonpositional();
  if (hasNamedOptions)
    usage += " [OPTIONS]";
  for (const CLI::Option* option : options)
    if (!option->nonpositional())
      usage += " " + option->get_name(true);
  if (!subcommands.empty())
    usage += " SUBCOMMAND";
  // The root gets no subsection; its usage is already given in SYNOPSIS.
  if (app.get_parent() != nullptr) {
    out << ".SS \"" << Roff(usage) << "\"\n" << Roff(app.get_description()) << "\n";
  }
  for (const CLI::Option* option : options) {
    // Every subcommand has -h, --help; the page names it once, at the top.
    if (app.get_parent() != nullptr && option == app.get_help_ptr())
      continue;
    out << ".TP\n";
    if (option->nonpositional())
      out << "\\fB" << Roff(OptionNames(*option)) << "\\fR";
    else
      out << "\\fI" << Roff(option->get_name(true)) << "\\fR";
    // Only named options show a value type. A positional's name already stands for its value.
    if (TakesValue(*option) && option->nonpositional())
      out << " \\fI" << Roff(option->get_type_name()) << "\\fR";
    out << "\n" << Roff(option->get_description());
    const std::string fallback = option->get_default_str();
    // Options with no captured default show none.
    if (!fallback.empty())
      out << " (default: " << Roff(fallback) << ")";
    out << "\n";
  }
  // Recursion writes each subcommand right after its parent, so the page follows the command tree
  // depth first.
  for (const CLI::App* sub : subcommands)
    WriteCommand(out, *sub);
}

// Every visible command with its path ("kavro/altimeter/peek"), depth first.
void CollectCommands(const CLI::App& app, const std::string& path,
                     std::vector<std::pair<std::string, const CLI::App*>>& commands) {
  // The root is added before its subcommands, and each path extends its parent's by "/name".
  commands.emplace_back(path, &app);
  for (const CLI::App* sub : VisibleSubcommands(app))
    CollectCommands(*sub, path + "/" + sub->get_name(), commands);
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

std::string ManPage(const CLI::App& app, const ManPageText& text) {
  std::ostringstream out;
  // The .TH fields are the upper-cased name, the section, an empty date, the source and the
  // manual's title.
  out << ".TH " << Upper(app.get_name()) << " " << text.section << " \"\" \"" << Roff(text.source)
      << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << Roff(app.get_name()) << " \\- ";
  // The description reads "name: what it does"; the page's NAME line wants
  // only the second half.
  std::string summary = app.get_description();
  const std::string prefix = app.get_name() + ": ";
  // rfind at position 0 tests only for a prefix, so a description that does not start with "name:
  // " is kept whole.
  if (summary.rfind(prefix, 0) == 0)
    summary = summary.substr(prefix.size());
  out << Roff(summary) << "\n";
  out << ".SH SYNOPSIS\n.B " << Roff(app.get_name()) << "\n";
  const bool hasSubcommands = !VisibleSubcommands(app).empty();
  out << (hasSubcommands ? "\\fISUBCOMMAND\\fR [\\fIOPTIONS\\fR]\n" : "[\\fIOPTIONS\\fR]\n");
  out << ".SH DESCRIPTION\n";
  std::istringstream paragraphs(text.description);
  std::string line;
  while (std::getline(paragraphs, line))
    out << (line.empty() ? ".PP" : Roff(line)) << "\n";
  if (!app.get_footer().empty())
    out << ".PP\n" << Roff(app.get_footer()) << "\n";
  out << ".SH " << (hasSubcommands ? "COMMANDS AND OPTIONS" : "OPTIONS") << "\n";
  WriteCommand(out, app);
  // The optional sections are left out when their text is empty.
  if (!text.exitStatus.empty())
    out << ".SH \"EXIT STATUS\"\n" << Roff(text.exitStatus) << "\n";
  if (!text.seeAlso.empty())
    out << ".SH \"SEE ALSO\"\n" << Roff(text.seeAlso) << "\n";
  return out.str();
}

std::string BashCompletion(const CLI::App& app) {
  std::vector<std::pair<std::string, const CLI::App*>> commands;
  CollectCommands(app, app.get_name(), commands);
  const std::string name = app.get_name();
  std::string function = "_" + name;
  // Characters that cannot appear in a shell function name become underscores: "kavro-cli" would
  // give "_kavro_cli".
  for (char& c : function)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';

  std::ostringstream out;
  out << "# bash completion for " << name << "; written by " << name << " --bash-completion.\n\n";
  // The words offered after a command: its subcommands and options.
  out << function << "_words() {\n  case \"$1\" in\n";
  for (const auto& [path, command] : commands) {
    std::string words;
    for (const CLI::App* sub : VisibleSubcommands(*command))
      words += sub->get_name() + " ";
    for (const CLI::Option* option : VisibleOptions(*command)) {
      for (const std::string& s : option->get_snames())
        words += "-" + s + " ";
      for (const std::string& l : option->get_lnames())
        words += "--" + l + " ";
    }
    // Drops the trailing space, so the echoed list is space-separated with no space at the end.
    if (!words.empty())
      words.pop_back();
    // Each path is an unquoted case pattern, matched against the path the completion function
    // builds.
    out << "    " << path << ") echo \"" << words << "\" ;;\n";
  }
  out << "  esac\n}\n\n";
  // The values an option takes: a list of choices, files, or none (a flag).
  out << function << "_values() {\n  case \"$1 $2\" in\n";
  // Only named options are listed here, keyed by the path and the option word just typed. Flags
  // return 1, so the shell falls back to word completion.
  for (const auto& [path, command] : commands) {
    for (const CLI::Option* option : VisibleOptions(*command)) {
      if (!option->nonpositional())
        continue;
      std::string names;
      for (const std::string& s : option->get_snames())
        names += (names.empty() ? "\"" : "|\"") + path + " -" + s + "\"";
      for (const std::string& l : option->get_lnames())
        names += (names.empty() ? "\"" : "|\"") + path + " --" + l + "\"";
      const std::string choices = Choices(*option);
      out << "    " << names << ") ";
      if (!TakesValue(*option))
        out << "return 1";
      else if (!choices.empty())
        out << "echo \"choices " << choices << "\"";
      else
        out << "echo files";
      out << " ;;\n";
    }
  }
  // Any other previous word returns 1, which also sends completion on to subcommands and options.
  out << "    *) return 1 ;;\n  esac\n}\n\n";
  // The generated function walks the words before the cursor. Each word listed for the current
  // path that does not start with "-" extends the path; option words are skipped. If the previous
  // word is an option that takes a value, its choices or file names are offered. Otherwise options
  // are offered after "-", and subcommands plus file names are offered for anything else.
  out << function << "() {\n"
      << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" path=" << name << " word i values\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    word=\"${COMP_WORDS[i]}\"\n"
      << "    case \" $(" << function << "_words \"$path\") \" in\n"
      << "      *\" $word \"*) [[ $word != -* ]] && path=\"$path/$word\" ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  if ((COMP_CWORD > 1)) && values=$(" << function
      << "_values \"$path\" \"${COMP_WORDS[COMP_CWORD - 1]}\"); then\n"
      << "    if [[ $values == choices* ]]; then\n"
      << "      COMPREPLY=($(compgen -W \"${values#choices }\" -- \"$cur\"))\n"
      << "    else\n"
      << "      COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "    fi\n"
      << "    return\n"
      << "  fi\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$(" << function << "_words \"$path\")\" -- \"$cur\"))\n"
      << "  else\n"
      << "    COMPREPLY=($(compgen -W \"$(" << function
      << "_words \"$path\" | tr ' ' '\\n' | grep -v '^-')\" -- \"$cur\") $(compgen -f -- "
         "\"$cur\"))\n"
      << "  fi\n"
      << "}\n"
      << "complete -o filenames -F " << function << " " << name << "\n";
  return out.str();
}

// app is captured by reference, so the flags work only while that app is alive and parsing.
void AddDocumentFlags(CLI::App& app, ManPageText text) {
  // The callbacks run while the line is parsed, before the required
  // subcommand or options are checked, so the flags work alone.
  auto shared = std::make_shared<ManPageText>(std::move(text));
  app.add_flag_callback(
         "--manual-page",
         [&app, shared] {
           std::fputs(ManPage(app, *shared).c_str(), stdout);
           // CLI::Success ends parsing at once, so nothing runs after the printed text. CLI11
           // treats the exception as a successful exit.
           throw CLI::Success();
         },
         "Print the manual page")
      ->group("");
  app.add_flag_callback(
         "--bash-completion",
         [&app] {
           std::fputs(BashCompletion(app).c_str(), stdout);
           throw CLI::Success();
         },
         "Print the bash completion script")
      ->group("");
}

} // namespace kavro::cli
