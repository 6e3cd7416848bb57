/*
 * Checks the table of flight formats. Every entry's name leads back to that entry, and the entry's
 * open dialog proposes an extension that the folder scan accepts. The table's order gives the
 * names offered for --format, and "auto" resolves to the KDF entry. Flight files are also
 * recognised by extension, without regard to case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/flight_formats.h"
#include "core/legacy_import_messages.h"

namespace kavro {
namespace {

TEST(FlightFormats, EveryFormatGoesFromItsNameToItselfAndBack) {
  std::set<std::string_view> names;
  for (const FlightFormatEntry& entry : FlightFormats()) {
    SCOPED_TRACE(entry.name);
    // Names must be unique, or the name lookup could not lead back to this entry.
    EXPECT_TRUE(names.insert(entry.name).second);
    EXPECT_EQ(FlightFormatFromName(entry.name), entry.format);
    EXPECT_EQ(FlightFormatName(*FlightFormatFromName(entry.name)), entry.name);
    // Compares addresses, so the lookup must return the table's own entry, not a copy.
    EXPECT_EQ(&FlightFormatEntryFor(entry.format), &entry);
    // Its open dialog proposes a file the folder scan would find.
    EXPECT_NE(
        std::find(entry.extensions.begin(), entry.extensions.end(), entry.dialog.defaultExtension),
        entry.extensions.end());
    EXPECT_NE(entry.parse, nullptr);
    EXPECT_NE(entry.looksLike, nullptr);
  }
  // kavro --format offers them in this order, "auto" first.
  EXPECT_EQ(FlightFormatNames(),
            (std::vector<std::string_view>{"auto", "kdf", "csv-old", "pre098", "tessik"}));
  EXPECT_EQ(FlightFormatFromName("auto"), FlightFormat::Auto);
  // Auto has no entry of its own; it shares the KDF entry.
  EXPECT_EQ(&FlightFormatEntryFor(FlightFormat::Auto), &FlightFormatEntryFor(FlightFormat::Kdf));
}

TEST(FlightFormats, EachOpenDialogOffersItsFormatsFiles) {
  struct Case {
    FlightFormat format;
    std::string_view defaultExtension;
    std::string_view filter;
  };
  const Case cases[] = {
      {FlightFormat::Kdf, ".kdf", "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*"},
      {FlightFormat::OldCsv, ".csv", "Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"},
      {FlightFormat::Pre098, ".kdf", "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*"},
      {FlightFormat::Tessik, ".dat", "Tessik flight data (*.dat)|*.dat|All Files (*.*)|*.*"},
  };
  // Exactly four table entries, so every format other than Auto has a case here.
  ASSERT_EQ(FlightFormats().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(FlightFormatName(c.format));
    // Pre-0.98 files share the KDF dialog, with the same extension and filter.
    const OpenDialog& dialog = FlightFormatEntryFor(c.format).dialog;
    EXPECT_EQ(dialog.defaultExtension, c.defaultExtension);
    EXPECT_EQ(dialog.filter, c.filter);
  }
  // The calibration's dialog keeps the flight file's default extension.
  EXPECT_EQ(kTessikCalDialog.defaultExtension, ".dat");
  EXPECT_EQ(kTessikCalDialog.filter, "Tessik calibration data (*.cal)|*.cal|All Files (*.*)|*.*");
}

TEST(FlightFormats, AFlightFileIsKnownByItsExtensionInAnyCase) {
  // Only the last path component counts: a folder named dir.x or dir.kdf does not decide the
  // result, and a name without a dot does not match.
  for (const char* name : {"a.kdf", "A.KDF", "dir.x/b.Csv", "c.dat"})
    EXPECT_TRUE(HasFlightFileExtension(name)) << name;
  for (const char* name : {"a.cal", "a.kdf.bak", "kdf", "", "dir.kdf/notes"})
    EXPECT_FALSE(HasFlightFileExtension(name)) << name;
}

} // namespace
} // namespace kavro
