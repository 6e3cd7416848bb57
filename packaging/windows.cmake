# The Windows build's installer, kavro-setup.exe (./dev package): the
# command-line tool and the README, made by CPack's NSIS generator with
# Debian's makensis. The desktop program and the emulator are not part of the
# Windows build.
install(TARGETS kavro RUNTIME DESTINATION bin)
# kavro.exe is linked statically: it imports only DLLs that every Windows
# has (wine_tests checks its import table), so no DLL goes beside it.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/README.txt COPYONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VENDOR "Kavro Aerospace")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "kavro, the command-line tool of the VORN rocketry altimeter")
set(CPACK_PACKAGE_FILE_NAME kavro-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kavro)
set(CPACK_NSIS_DISPLAY_NAME "Kavro command-line tool")
set(CPACK_NSIS_PACKAGE_NAME "Kavro command-line tool")
# The installer offers to add bin to PATH, so that kavro runs from any
# prompt; a silent install leaves PATH as it was.
set(CPACK_NSIS_MODIFY_PATH ON)
# A 64-bit installer for a 64-bit program: makensis makes 32-bit installers
# unless told, and a 64-bit Windows without its 32-bit part (Debian's wine64
# alone) cannot run those.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_STRIP_FILES ON)
include(CPack)
