#include "core/kdf_file.h"

namespace kavro {

KdfLoadResult ParseKdf(std::span<const uint8_t>, RocketDB& db) {
  db.Reset();
  return {false, "not written yet"};
}
KdfLoadResult LoadKdfFile(const std::string&, RocketDB& db) { return ParseKdf({}, db); }
int32_t KdfVersionFor(const RocketDB& db) {
  return db.SourceVersion == 1 || db.SourceVersion == 2 ? db.SourceVersion : 3;
}
std::vector<uint8_t> SerializeKdf(const RocketDB&, int32_t) { return {}; }
Status SaveKdfFile(const std::string&, RocketDB&, int32_t*) { return Status::Fail("not written yet"); }
bool RocketDB::LoadFile(const std::string& fileName) { return LoadKdfFile(fileName, *this).accepted; }
int32_t RocketDB::SaveFile(const std::string& fileName) {
  int32_t version = KdfVersionFor(*this);
  SaveKdfFile(fileName, *this, &version);
  return version;
}

} // namespace kavro
