#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BuildConfig.h"

// The sibling games the title scene's more-games popup links to: configuration values of the
// build (store package id, app-store number, the name the popup shows).
struct SiblingGame {
  const char* packageId;
  const char* appNumber;
  const char* name;
};

inline constexpr std::array<SiblingGame, 6> kSiblingGames = {{
    {BP_SIBLING_GAME_1_PACKAGE, BP_SIBLING_GAME_1_APP_ID, BP_SIBLING_GAME_1_NAME},
    {BP_SIBLING_GAME_2_PACKAGE, BP_SIBLING_GAME_2_APP_ID, BP_SIBLING_GAME_2_NAME},
    {BP_SIBLING_GAME_3_PACKAGE, BP_SIBLING_GAME_3_APP_ID, BP_SIBLING_GAME_3_NAME},
    {BP_SIBLING_GAME_4_PACKAGE, BP_SIBLING_GAME_4_APP_ID, BP_SIBLING_GAME_4_NAME},
    {BP_SIBLING_GAME_5_PACKAGE, BP_SIBLING_GAME_5_APP_ID, BP_SIBLING_GAME_5_NAME},
    {BP_SIBLING_GAME_6_PACKAGE, BP_SIBLING_GAME_6_APP_ID, BP_SIBLING_GAME_6_NAME},
}};
inline constexpr const char* kAppStoreHost = BP_APP_STORE_HOST;

// The two store link forms: the phone store's deep link and the app-store app's link.
inline std::string AndroidStoreLink(std::string_view packageId) {
  return "market://details?id=" + std::string(packageId);
}
inline std::string IosStoreLink(std::string_view host, std::string_view appNumber) {
  return "itms-apps://" + std::string(host) + "/app/id" + std::string(appNumber) + "?ls=1&mt=8";
}
