cmake_minimum_required(VERSION 3.25)

# Fails when a program (*.exe) under FOLDER imports a DLL that does not come
# with Windows, or when there is no program at all.
#   cmake -DOBJDUMP=... -DFOLDER=... -P system_imports.cmake

# The DLLs of Windows itself that the programs use now or will (the
# DirectX ones, the window system).
set(system_dlls
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll msvcrt.dll
  winmm.dll ddraw.dll dsound.dll dinput.dll dinput8.dll comctl32.dll comdlg32.dll imm32.dll ntdll.dll
  version.dll)

# The build's own programs, not those of the Wine prefix kept in FOLDER/wine.
file(GLOB_RECURSE programs ${FOLDER}/bin/*.exe ${FOLDER}/tests/*.exe ${FOLDER}/bench/*.exe ${FOLDER}/tools/*.exe)
list(FILTER programs EXCLUDE REGEX "/CMakeFiles/")
if(NOT programs)
  message(FATAL_ERROR "no programs under ${FOLDER}")
endif()
set(failures)
foreach(program ${programs})
  # Only the import lines pass through: the whole dump is large.
  execute_process(COMMAND ${OBJDUMP} -p ${program} COMMAND grep "DLL Name: "
                  OUTPUT_VARIABLE dump RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  if(NOT status EQUAL 0)
    list(APPEND failures "${program}: objdump failed")
    continue()
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  set(dlls)
  foreach(line ${imports})
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    list(APPEND dlls ${dll})
    if(NOT dll IN_LIST system_dlls)
      list(APPEND failures "${program} imports ${dll}")
    endif()
  endforeach()
  # The Windows program plays on DirectX and the window system itself.
  get_filename_component(name ${program} NAME)
  if(name STREQUAL "selvarinth.exe")
    foreach(dll ddraw.dll dsound.dll dinput.dll user32.dll gdi32.dll)
      if(NOT dll IN_LIST dlls)
        list(APPEND failures "${program} does not import ${dll}")
      endif()
    endforeach()
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH programs count)
message(STATUS "${count} programs import only system DLLs")
