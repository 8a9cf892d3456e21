# cmake --install: the programs with everything they load beside them in
# lib/velio80 (links in bin), the public headers in include/VelIO80, a CMake
# package for find_package(VelIO80), and the manual page of velio.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VEL_INSTALL_PRIVATE ${CMAKE_INSTALL_LIBDIR}/velio80)
set(VEL_INSTALL_INCLUDE ${CMAKE_INSTALL_INCLUDEDIR}/VelIO80)
set(VEL_INSTALL_CMAKE ${CMAKE_INSTALL_LIBDIR}/cmake/VelIO80)

# The libraries a client of VelIO80 links, and whose headers it includes.
set(_vel_public_libs VelIO80 ON ClassLib WinCalls VelGUI80 VelGeo80)
foreach(_t ${_vel_public_libs})
  get_target_property(_dirs ${_t} INTERFACE_INCLUDE_DIRECTORIES)
  set(_wrapped)
  foreach(_d ${_dirs})
    list(APPEND _wrapped "$<BUILD_INTERFACE:${_d}>")
  endforeach()
  set_target_properties(${_t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_wrapped}")
  target_include_directories(${_t} INTERFACE $<INSTALL_INTERFACE:${VEL_INSTALL_INCLUDE}>)
endforeach()

install(TARGETS ${_vel_public_libs} EXPORT VelIO80Targets
        LIBRARY DESTINATION ${VEL_INSTALL_PRIVATE} RUNTIME DESTINATION ${VEL_INSTALL_PRIVATE})
install(EXPORT VelIO80Targets NAMESPACE VelIO80:: DESTINATION ${VEL_INSTALL_CMAKE})

# Everything else the programs load at run time, by name, from their own folder.
set(_vel_runtime velio meshgate Meshgate A3DLIB AcroHost Document3D)
if(TARGET RPToolkit)
  list(APPEND _vel_runtime RPToolkit)
endif()
install(TARGETS ${_vel_runtime} LIBRARY DESTINATION ${VEL_INSTALL_PRIVATE} RUNTIME DESTINATION ${VEL_INSTALL_PRIVATE})
install(FILES ${VEL_BIN_DIR}/sample.3dm DESTINATION ${VEL_INSTALL_PRIVATE})
install(FILES ${VEL_BIN_DIR}/Meshgate.chm DESTINATION ${VEL_INSTALL_PRIVATE} OPTIONAL)
foreach(_program velio meshgate)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${VEL_INSTALL_PRIVATE}/${_program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\" SYMBOLIC)")
endforeach()

# Headers: the library's own, and those of the classes its interface uses.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${VEL_INSTALL_INCLUDE} FILES_MATCHING PATTERN "*.h")
foreach(_dir Source/Libraries/ON Source/Platform/ClassLib Source/Platform/Win Source/Platform/VelGUI
             Source/Platform/VelGeo)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${_dir}/ DESTINATION ${VEL_INSTALL_INCLUDE} FILES_MATCHING PATTERN "*.h")
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelIO80Config.cmake.in
                              ${CMAKE_BINARY_DIR}/VelIO80Config.cmake INSTALL_DESTINATION ${VEL_INSTALL_CMAKE})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelIO80ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelIO80Config.cmake ${CMAKE_BINARY_DIR}/VelIO80ConfigVersion.cmake
        DESTINATION ${VEL_INSTALL_CMAKE})

# The manual page, made from velio's help texts.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/velio.1
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                           ${CMAKE_COMMAND} -DVELIO=$<TARGET_FILE:velio> -DOUT=${CMAKE_BINARY_DIR}/velio.1
                           -P ${PROJECT_SOURCE_DIR}/cmake/VelManPage.cmake
                   DEPENDS velio ${PROJECT_SOURCE_DIR}/cmake/VelManPage.cmake
                   COMMENT "Writing the manual page velio.1")
add_custom_target(velio_man ALL DEPENDS ${CMAKE_BINARY_DIR}/velio.1)
install(FILES ${CMAKE_BINARY_DIR}/velio.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
