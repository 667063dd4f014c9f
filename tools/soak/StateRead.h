#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Reading the driver's `state` the way the soak's player and checks do: an absent or
// wrong-typed value reads as false, 0 or empty.
namespace soak::state {

using Json = nlohmann::ordered_json;

inline bool Bool(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

inline int Int(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_number_integer() ? it->get<int>() : 0;
}

inline std::string Str(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline const Json* PlayOf(const Json& state) {
  const auto it = state.find("play");
  return it != state.end() && it->is_object() ? &*it : nullptr;
}

inline int Total(const Json& state) {
  const Json* play = PlayOf(state);
  return play ? Int(*play, "score") + Int(*play, "increaseScore") + Int(*play, "pointsInFlight")
              : 0;
}

}  // namespace soak::state
