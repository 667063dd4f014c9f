/*
 * Tests the alert bridge to the Java plug-in with a recording fake in Java's place. Each outgoing
 * call is stored as a line of text, and the proxy passed along is kept so that a test can play the
 * plug-in's answer. An answer given on the main thread reaches its handler inside the call, while
 * one from another thread waits for the next frame. The bridge and both managers are global, so
 * the fixture installs them for each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/java/JavaBridge.h"
#include "services/AlertDialogManager.h"
#include "services/AndroidPluginCallback.h"
#include "services/MainThreadDispatcher.h"
#include "tests/engine/EngineFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Turns arguments into text that can be compared: strings in quotes, objects by class name,
// proxies by their interface and everything else as null. A string t followed by a null object
// gives "t", null.
std::string Describe(const sdk::JavaArgs& args) {
  std::string out;
  for (const sdk::JavaArg& a : args) {
    // Works as the test for a separator because even an empty string has already added its two
    // quotes.
    if (!out.empty()) out += ", ";
    if (const std::string* s = sdk::AsString(a)) {
      out += "\"" + *s + "\"";
    } else if (const auto* o = std::get_if<std::shared_ptr<sdk::JavaObject>>(&a)) {
      out += *o ? (*o)->ClassName() : "null";
    } else if (const auto* p = std::get_if<std::shared_ptr<sdk::JavaProxy>>(&a)) {
      out += *p ? "proxy " + (*p)->javaInterface() : "null";
    } else {
      out += "null";
    }
  }
  return out;
}

// The Java side, recording every call the bridge makes, with its arguments in order.
class RecordingBridge : public sdk::JavaBridge {
 public:
  // Holds a plain pointer back to the bridge, so the bridge has to outlive every object and class
  // it hands out.
  struct Object : sdk::JavaObject {
    Object(std::string name, RecordingBridge* bridge) : name(std::move(name)), bridge(bridge) {}
    const std::string& ClassName() const override { return name; }
    bool Call(const std::string& method, const sdk::JavaArgs& args) override {
      bridge->calls.push_back(method + "(" + Describe(args) + ")");
      for (const sdk::JavaArg& a : args) {
        // The latest proxy replaces the one before, so a test that needs an earlier dialog's proxy
        // must copy it first.
        if (auto* p = std::get_if<std::shared_ptr<sdk::JavaProxy>>(&a)) bridge->lastProxy = *p;
      }
      return true;
    }
    std::string name;
    RecordingBridge* bridge;
  };
  struct Class : sdk::JavaClass {
    Class(std::string name, RecordingBridge* bridge) : name(std::move(name)), bridge(bridge) {}
    const std::string& Name() const override { return name; }
    // Any field yields an Activity object, and only the request itself is recorded.
    std::shared_ptr<sdk::JavaObject> GetStaticObjectField(const std::string& field) override {
      bridge->calls.push_back(name + "." + field);
      return std::make_shared<Object>("Activity", bridge);
    }
    bool CallStatic(const std::string& method, const sdk::JavaArgs& args) override {
      bridge->calls.push_back(name + "." + method + "(" + Describe(args) + ")");
      return true;
    }
    std::string name;
    RecordingBridge* bridge;
  };

  std::shared_ptr<sdk::JavaClass> FindClass(const std::string& name) override {
    // Every class name is found and the lookup leaves no entry in the calls.
    return std::make_shared<Class>(name, this);
  }
  std::shared_ptr<sdk::JavaObject> NewObject(const std::string& className,
                                             const sdk::JavaArgs& args) override {
    // Recorded before the presence check, so a missing plug-in still leaves a trace of the
    // attempt.
    calls.push_back("new " + className + "(" + Describe(args) + ")");
    if (!pluginPresent) return nullptr;
    return std::make_shared<Object>(className, this);
  }

  Strings calls;
  std::shared_ptr<sdk::JavaProxy> lastProxy;
  // Has to be set before the manager's first frame, which is when the plug-in object is made.
  bool pluginPresent = true;
};

class DialogBridgeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk::JavaBridge::Install(&bridge);
    // Keeps the text of every log line and drops the level, so tests match on wording alone.
    logSink = eng::Log::AddSink(
        [this](eng::LogLevel, std::string_view text, bool) { logs.emplace_back(text); });
  }
  void TearDown() override {
    // The sink captures this fixture and must be gone before the fixture is.
    eng::Log::RemoveSink(logSink);
    sdk::JavaBridge::Install(nullptr);
    // The manager lives in a static and may hold objects that point into this test's bridge.
    // Without the reset the next test would go on using them.
    AlertDialogManager::Reset();
    MainThreadDispatcher::Reset();
    EngineTest::TearDown();
  }
  // The bridge as the ad service brings it up: made now, started the next frame.
  AlertDialogManager* Bridge() {
    // The dispatcher comes first because the manager hands answers to it.
    MainThreadDispatcher::Instance();
    AlertDialogManager::Initialize();
    Frames(1);
    // The static keeps ownership; the returned pointer is valid until TearDown resets it.
    return AlertDialogManager::instance.get();
  }
  void Press(const char* method, const std::string& message) {
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_NE(bridge.lastProxy, nullptr);
    bridge.lastProxy->Invoke(method, {message});
  }

  RecordingBridge bridge;
  Strings logs;
  int logSink = -1;
};

TEST_F(DialogBridgeTest, WireCallsGoOutInTheirOrderWithTheirArgumentsInOrder) {
  AlertDialogManager* d = Bridge();
  ASSERT_NE(d, nullptr);
  Strings results;
  d->CreateYesNoAlert(
      "⭐ One More Chance!", "Watch an ad and try again!", "▶️ Watch Ad & Retry", "🚪 Exit",
      [&](const std::string& m) { results.push_back("yes:" + m); },
      [&](const std::string& m) { results.push_back("no:" + m); });
  d->ShowAlert();
  // This takes the place of the yes/no alert, which was never answered, and from here on the last
  // proxy belongs to the confirm.
  d->CreateConfirmAlert("Challenge Continues!",
                        "You’ve earned a second chance—get ready to try again!", "Start Now",
                        [&](const std::string& m) { results.push_back("confirm:" + m); });
  d->ShowAlert();
  const std::string player = sdk::JavaBridge::kPlayerClass;
  // The activity is fetched and passed to the plug-in before the first dialog, and each dialog is
  // created before it is shown.
  EXPECT_EQ(bridge.calls,
            (Strings{player + ".currentActivity", "new com.vosqueli.unityplugin.PluginClass()",
                     "com.vosqueli.unityplugin.PluginClass.receiveUnityActivity(Activity)",
                     "CreateYesNoAlert(\"⭐ One More Chance!\", \"Watch an ad and try again!\", "
                     "\"▶️ Watch Ad & Retry\", \"🚪 Exit\", proxy "
                     "com.vosqueli.unityplugin.AlertCallback)",
                     "ShowAlert()",
                     "CreateConfirmAlert(\"Challenge Continues!\", \"You’ve earned a second "
                     "chance—get ready to try again!\", \"Start Now\", proxy "
                     "com.vosqueli.unityplugin.AlertCallback)",
                     "ShowAlert()"}));
  Press("onNegative", "from the confirm dialog");
  EXPECT_TRUE(results.empty()) << "a confirm dialog's negative report only logs";
  d->CreateConfirmAlert("t", "m", "c",
                        [&](const std::string& m) { results.push_back("confirm:" + m); });
  d->ShowAlert();
  // No frame is needed before the check, since the press comes from the main thread.
  Press("onPositive", "ok");
  EXPECT_EQ(results, Strings{"confirm:ok"});
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Clicked from Unity - from the confirm dialog"),
            1);
}

TEST_F(DialogBridgeTest, InitializeMakesOneBridgeHoweverOftenItIsCalled) {
  // Initialize is called twice before the first frame and once after it, so both a manager still
  // waiting to start and a running one must stop a second from being made.
  MainThreadDispatcher::Instance();
  AlertDialogManager::Initialize();
  AlertDialogManager::Initialize();
  Frames(1);
  AlertDialogManager::Initialize();
  Frames(1);
  int objects = 0;
  for (eng::GameObject* root : world().Roots()) objects += root->name == "AlertDialogManager";
  EXPECT_EQ(objects, 1);
  // Counting constructions as well shows that the one manager did not set up the plug-in twice.
  EXPECT_EQ(std::count(bridge.calls.begin(), bridge.calls.end(),
                       "new com.vosqueli.unityplugin.PluginClass()"),
            1);
}

TEST_F(DialogBridgeTest, ADialogIsAnsweredOnceAndOnTheMainThread) {
  AlertDialogManager* d = Bridge();
  int yes = 0, no = 0;
  std::thread::id ranOn;
  d->CreateYesNoAlert(
      "t", "m", "y", "n",
      [&](const std::string&) {
        ++yes;
        ranOn = std::this_thread::get_id();
      },
      [&](const std::string&) { ++no; });
  d->ShowAlert();
  // The thread gets its own copy of the pointer, so the proxy stays alive whatever the bridge
  // records next.
  std::shared_ptr<sdk::JavaProxy> proxy = bridge.lastProxy;
  std::thread plugin([proxy] { proxy->Invoke("onPositive", {std::string("from a Java thread")}); });
  // Joining first makes the count safe to read and proves that the answer has already been handed
  // over when it is still 0.
  plugin.join();
  EXPECT_EQ(yes, 0) << "handed to the main thread first";
  Frames(1);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // These calls come from the main thread and would act at once, so unchanged counts without
  // another frame show that they are ignored. The unknown method carries no arguments and must be
  // harmless too.
  proxy->Invoke("onPositive", {std::string("again")});
  proxy->Invoke("onNegative", {std::string("and the other")});
  proxy->Invoke("onSomethingElse", {});
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
}

TEST_F(DialogBridgeTest, WithoutThePlugInTheGameGoesOnAsIfEachDialogWasDismissed) {
  // Set before Bridge(), because the plug-in object is requested during the frame that runs there.
  bridge.pluginPresent = false;
  AlertDialogManager* d = Bridge();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pluginInstance, nullptr);
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Plugin instance is null!!"), 1);
  Strings results;
  d->CreateYesNoAlert(
      "t", "m", "y", "n", [&](const std::string&) { results.push_back("yes"); },
      [&](const std::string&) { results.push_back("no"); });
  d->ShowAlert();
  // The first dialog's answer is still in the queue at this point, and preparing a second one must
  // not replace its handler.
  d->CreateConfirmAlert("t", "m", "c", [&](const std::string&) { results.push_back("confirm"); });
  d->ShowAlert();
  d->ShowAlert();  // nothing prepared: nothing to answer
  EXPECT_TRUE(results.empty()) << "answered from the queue, not inside the call";
  Frames(1);
  // A missing plug-in answers a yes/no alert with no and a confirm with its only handler, in the
  // order they were shown.
  EXPECT_EQ(results, (Strings{"no", "confirm"}));
}

}  // namespace
