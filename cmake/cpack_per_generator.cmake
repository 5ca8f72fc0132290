# Read by CPack once per generator: the Debian package carries the linux component under /usr;
# the ZIP stays a plain install of everything not excluded (the windows component) in the
# versioned folder.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL linux)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
