/*
 * Keeps each file as a map entry under its path's string, so Read gives back what Write or
 * CreateNew last stored under the same spelling. Folders always open as writable and no method
 * sets an error text; what a store can still meet is a missing entry in Read or KeepAside, or an
 * existing one in CreateNew.
 */
#pragma once

#include <map>
#include <string>

#include "engine/prefs/StoreMedium.h"

namespace bp_fuzz {

// Store files held in memory: the fuzzer hands a store any bytes as its file, with no disk in
// the way.
class MemoryMedium : public eng::StoreMedium {
 public:
  std::map<std::string, std::string> files;

  Access OpenFolder(const std::filesystem::path&, std::string*) override {
    return Access::ReadWrite;
  }
  bool Writable(const std::filesystem::path&) override { return true; }
  Loaded Read(const std::filesystem::path& file, bool) override {
    Loaded out;
    auto it = files.find(file.string());
    if (it == files.end()) return out;
    out.status = Status::Ok;
    out.content = it->second;
    return out;
  }
  bool Write(const std::filesystem::path& file, std::string_view content, std::string*) override {
    files[file.string()] = std::string(content);
    return true;
  }
  Created CreateNew(const std::filesystem::path& file, std::string_view content,
                    std::string* error) override {
    // The test is on the key, so even an empty file counts as existing and keeps its content.
    if (files.count(file.string()) != 0) return Created::Exists;
    Write(file, content, error);
    return Created::Created;
  }
  std::optional<std::string> KeepAside(const std::filesystem::path& file, bool leaveInPlace,
                                       std::string*) override {
    auto it = files.find(file.string());
    if (it == files.end()) return std::nullopt;
    const std::string aside = file.string() + ".damaged";
    // A second call for the same path overwrites the earlier ".damaged" copy.
    files[aside] = it->second;
    if (!leaveInPlace) files.erase(file.string());
    return aside;
  }
  void RemoveLeftovers(const std::filesystem::path&) override {}
};

}  // namespace bp_fuzz
