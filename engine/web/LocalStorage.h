#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/KeyValueFiles.h"

namespace eng {

// The page's window.localStorage: text entries that outlive a reload.
class LocalStorage : public KeyValueFiles::Storage {
 public:
  bool Available() override;
  std::optional<std::string> Get(const std::string& key) override;
  Result Set(const std::string& key, std::string_view value) override;
  void Remove(const std::string& key) override;
};

}  // namespace eng
