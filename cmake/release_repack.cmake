# Run by CPack after it made the archive: makes it again from the same folder so that its bytes
# depend only on the files (names sorted, one time stamp, owner 0, fixed modes), whatever the
# order in which the file system lists a directory.
#
# Needs SOURCE_DATE_EPOCH in the environment, GNU tar and gzip for a .tar.gz, zip for a .zip.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "set SOURCE_DATE_EPOCH (seconds since 1970) to make a release archive")
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})

get_filename_component(staging_parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
set(top "${CPACK_PACKAGE_FILE_NAME}")
if(NOT IS_DIRECTORY "${staging_parent}/${top}")
  message(FATAL_ERROR "no staged folder ${staging_parent}/${top}")
endif()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${staging_parent}" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}")
  endif()
endfunction()

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${archive}")
  if(archive MATCHES "\\.tar\\.gz$")
    run(sh -c "tar --format=gnu --sort=name --mtime=@${epoch} --owner=0 --group=0 \
--numeric-owner --mode=u+rwX,go+rX,go-w -cf - \"$1\" | gzip -9n > \"$2\"" sh "${top}" "${archive}")
  elseif(archive MATCHES "\\.zip$")
    # A zip entry keeps local time: stamp every file and list them in a fixed order, in UTC.
    run(find "${top}" -exec touch -h -d @${epoch} {} +)
    run(sh -c "find \"$1\" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 \"$2\" -@"
      sh "${top}" "${archive}")
  else()
    message(FATAL_ERROR "no reproducible form known for ${archive}")
  endif()
endforeach()
