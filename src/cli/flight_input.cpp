#include "cli/flight_input.h"

#include "core/kdf_file.h"

namespace kavro::cli {

const std::vector<std::string>& InputFormats() {
  static const std::vector<std::string> formats{"auto", "kdf"};
  return formats;
}

Status LoadFlight(const FlightSource& source, RocketDB& db) {
  KdfLoadResult result = LoadKdfFile(source.path, db);
  if (!result.error.empty())
    return Status::Fail(result.error);
  if (!db.DataLoaded)
    return Status::Fail(source.path + ": holds no flight");
  db.Interpret();
  return Status::Ok();
}

} // namespace kavro::cli
