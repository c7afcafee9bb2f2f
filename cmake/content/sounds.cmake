# Renders every sound the game plays into ${KEYRAIN_BUILD_ASSET_DIR}: the piano note bank
# (SoundNotes/21..107), the effect sounds (Sfx/) and the menu music (Music/), from the scores
# in content/sound with the General MIDI sound font. Re-renders only when the tool, a score
# or the font changes.
if(KEYRAIN_CONTENT)
  set(KEYRAIN_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2 CACHE FILEPATH
    "General MIDI sound font the sounds are rendered with")

  set(sound_dir ${CMAKE_SOURCE_DIR}/content/sound)
  set(sound_effects ${sound_dir}/effects.txt)
  set(sound_music ${sound_dir}/menu_music.txt)
  set(sound_stamp ${CMAKE_BINARY_DIR}/CMakeFiles/keyrain_sounds.stamp)
  # Adding a clip to a score adds its file to the outputs at the next configure.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sound_effects} ${sound_music})

  set(sound_outputs)
  foreach(key RANGE 21 107)
    list(APPEND sound_outputs ${KEYRAIN_BUILD_ASSET_DIR}/SoundNotes/${key}.wav)
  endforeach()
  set(sound_scores ${sound_effects} ${sound_music})
  set(sound_folders Sfx Music)
  foreach(score folder IN ZIP_LISTS sound_scores sound_folders)
    file(STRINGS ${score} clip_lines REGEX "^clip[ \t]+[A-Za-z][A-Za-z0-9_]*")
    foreach(line IN LISTS clip_lines)
      string(REGEX REPLACE "^clip[ \t]+([A-Za-z][A-Za-z0-9_]*).*" "\\1" clip "${line}")
      list(APPEND sound_outputs ${KEYRAIN_BUILD_ASSET_DIR}/${folder}/${clip}.wav)
    endforeach()
  endforeach()

  add_custom_command(
    OUTPUT ${sound_stamp} ${sound_outputs}
    COMMAND keyrain-soundgen --soundfont ${KEYRAIN_SOUNDFONT}
      --effects ${sound_effects} --music ${sound_music}
      --out ${KEYRAIN_BUILD_ASSET_DIR} --stamp ${sound_stamp}
    DEPENDS keyrain-soundgen ${sound_effects} ${sound_music} ${KEYRAIN_SOUNDFONT}
    COMMENT "Rendering the note bank, effect sounds and menu music"
    VERBATIM)
  add_custom_target(keyrain_sounds DEPENDS ${sound_stamp})
  add_dependencies(keyrain_assets keyrain_sounds)
endif()
