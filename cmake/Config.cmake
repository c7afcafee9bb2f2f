# Values fixed in the build. Each is a cache option with a sensible default,
# so a release build only overrides what differs.
set(KEYRAIN_IS_CODING OFF CACHE BOOL "Switch adverts off entirely")
set(KEYRAIN_IS_TEST_ID ON CACHE BOOL "Use the ad network's published test identifiers")
set(KEYRAIN_AD_APP_ID "keyrain-app-0001" CACHE STRING "Application identifier at the ad network")
set(KEYRAIN_AD_UNIT_APPOPEN "keyrain-appopen-0001" CACHE STRING "App-open ad unit")
set(KEYRAIN_AD_UNIT_BANNER "keyrain-banner-0001" CACHE STRING "Banner ad unit")
set(KEYRAIN_AD_UNIT_INTERSTITIAL "keyrain-inter-0001" CACHE STRING "Interstitial ad unit")
set(KEYRAIN_AD_UNIT_REWARDED "keyrain-rewarded-0001" CACHE STRING "Rewarded ad unit")
set(KEYRAIN_AD_UNIT_REWARDED_INTER "keyrain-rewinter-0001" CACHE STRING "Rewarded-interstitial ad unit")
set(KEYRAIN_AD_TEST_DEVICES "" CACHE STRING "Semicolon-free comma list of test device ids")
set(KEYRAIN_AD_KEYWORD "music" CACHE STRING "Ad request keyword")
# The outward addresses are empty unless a build sets them: no house advert is fetched, and a
# link that is not set has no button.
set(KEYRAIN_HOUSE_AD_BASE_URL "" CACHE STRING "House-advert base address (https, ends with /); empty: no house advert")
set(KEYRAIN_STORE_ID "" CACHE STRING "The app's store identifier; empty: no rate button and no rate prompt")
set(KEYRAIN_STORE_WEB_PAGE "https://store.keyrain.example/details" CACHE STRING "The store's web page that takes a store link's query on a desktop")
set(KEYRAIN_PRIVACY_URL "" CACHE STRING "Privacy-policy address (https); empty: no privacy button")
# A build folder configured while these had example addresses keeps them in its cache; an
# address under .example leads nowhere and was never meant, so it is dropped.
foreach(setting IN ITEMS "HOUSE_AD_BASE_URL=https://ads.keyrain.example/house/android/"
                         "PRIVACY_URL=https://keyrain.example/privacy")
  string(REPLACE "=" ";" setting "${setting}")
  list(GET setting 0 name)
  list(GET setting 1 example)
  if("${KEYRAIN_${name}}" STREQUAL "${example}")
    message(STATUS "KEYRAIN_${name}: dropping the old example ${example}")
    set_property(CACHE KEYRAIN_${name} PROPERTY VALUE "")
  endif()
endforeach()
set(KEYRAIN_DATA_VERSION 102 CACHE STRING "Player data version; a change wipes stored progress once")
set(KEYRAIN_DATA_VERSION_RATE 2 CACHE STRING "Rate-prompt version; a change restarts its schedule once")

foreach(flag IS_CODING IS_TEST_ID)
  if(KEYRAIN_${flag})
    set(KEYRAIN_${flag}_BOOL true)
  else()
    set(KEYRAIN_${flag}_BOOL false)
  endif()
endforeach()
set(KEYRAIN_BUILD_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)

set(KEYRAIN_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/config.h.in ${KEYRAIN_GENERATED_INCLUDE}/keyrain/config.h @ONLY)
