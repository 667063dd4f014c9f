#pragma once

#include <functional>
#include <utility>
#include <vector>

// An event of actions without arguments. It starts with one subscriber that does nothing, so
// raising it never meets an empty list. Main thread only.
class ActionEvent {
 public:
  ActionEvent() { Reset(); }

  // Returns the id to unsubscribe with.
  int Subscribe(std::function<void()> action) {
    const int id = _nextId++;
    _subscribers.emplace_back(id, std::move(action));
    return id;
  }
  void Unsubscribe(int id) {
    std::erase_if(_subscribers, [id](const auto& s) { return s.first == id; });
  }
  // Runs every subscriber; those added or removed meanwhile count from the next raise.
  void Raise() const {
    const auto subscribers = _subscribers;
    for (const auto& [id, action] : subscribers) {
      if (action) action();
    }
  }
  size_t Count() const { return _subscribers.size(); }
  // Back to the one do-nothing subscriber.
  void Reset() {
    _subscribers.clear();
    _nextId = 1;
    Subscribe([] {});
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> _subscribers;
  int _nextId = 1;
};
