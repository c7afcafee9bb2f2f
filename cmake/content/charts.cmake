# Songs: content/songs/<singer>-<name>.score -> MIDI -> ${KEYRAIN_BUILD_ASSET_DIR}/metadata/<singer>-<name>.
# Each song goes through the real MIDI path: keyrain-score2mid, then keyrain-midi2chart with
# the chart hints (tile, hold, doubles) read from the score's headers.
if(NOT KEYRAIN_CONTENT)
  return()
endif()

file(GLOB song_scores CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/songs/*.score)
# Intermediate MIDI files stay out of the assets the game ships.
set(song_midi_dir ${CMAKE_BINARY_DIR}/content/songs)
set(song_chart_dir ${KEYRAIN_BUILD_ASSET_DIR}/metadata)
set(song_charts)

foreach(score IN LISTS song_scores)
  get_filename_component(song ${score} NAME_WLE)
  # The hints are read here, so a change to them must configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${score})
  file(STRINGS ${score} hints REGEX "^(tile|hold|doubles):")
  set(options --author Keyrain)
  foreach(hint IN LISTS hints)
    if(hint MATCHES "^(tile|hold):[ \t]*([0-9]+/[0-9]+)[ \t]*(%.*)?$")
      list(APPEND options --${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(hint MATCHES "^doubles:[ \t]*off[ \t]*(%.*)?$")
      list(APPEND options --no-doubles)
    elseif(NOT hint MATCHES "^doubles:[ \t]*on[ \t]*(%.*)?$")
      message(FATAL_ERROR "${score}: cannot read the chart hint \"${hint}\"")
    endif()
  endforeach()

  set(midi ${song_midi_dir}/${song}.mid)
  set(chart ${song_chart_dir}/${song})
  add_custom_command(OUTPUT ${midi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${song_midi_dir}
    COMMAND keyrain-score2mid ${score} ${midi}
    DEPENDS ${score} keyrain-score2mid
    COMMENT "Score ${song}" VERBATIM)
  add_custom_command(OUTPUT ${chart}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${song_chart_dir}
    COMMAND keyrain-midi2chart ${midi} ${chart} ${options}
    DEPENDS ${midi} keyrain-midi2chart
    COMMENT "Chart ${song}" VERBATIM)
  list(APPEND song_charts ${chart})
endforeach()

add_custom_target(keyrain_charts DEPENDS ${song_charts})
add_dependencies(keyrain_assets keyrain_charts)
