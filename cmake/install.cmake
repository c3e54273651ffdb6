# What `cmake --install` puts where (GNUInstallDirs; cmake/version.cmake included it):
#
#   bin/                          pictarn, pictarn-icon, pictarn-replay
#   share/pictarn/                cur.dat and samples/*.icn, which the installed programs
#                                 find from their own place (bin/../share/pictarn), and
#                                 samples/theme/ (Pictarn.theme and its drawings)
#   share/icons/Pictarn/          Pictarn's own pointer theme (data/theme/), which a
#                                 desktop's settings offer by name
#   share/applications/           the desktop entry        }
#   share/icons/hicolor/NxN/apps/ the application icon     }  data/desktop/
#   share/metainfo/               the AppStream metadata   }
#   share/mime/packages/          the icon file type       }
#   share/thumbnailers/           the thumbnailer entry    }
#   share/man/man1/               the manual pages (docs/man/)
#   share/doc/pictarn/            the changelog and copyright (cmake/package.cmake)
#
# The installed tree runs from wherever it is put: nothing in it names the prefix.
# Included at the end of the top-level CMakeLists.txt, after the programs are defined.

foreach(program pictarn pictarn-icon pictarn-replay)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/cur.dat DESTINATION ${PICTARN_DATA_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/samples/ DESTINATION ${PICTARN_DATA_DIR}/samples
  FILES_MATCHING PATTERN "*.icn" PATTERN "*.theme")

install(DIRECTORY ${CMAKE_BINARY_DIR}/theme/Pictarn DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../data/desktop ${CMAKE_BINARY_DIR}/desktop)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../docs/man ${CMAKE_BINARY_DIR}/man)
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
