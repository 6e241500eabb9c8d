# Plays the scripted sessions of docs/screens through the headless runner:
# a first run from a blank battery RAM, then a restart on the RAM it saved.
# Fails on a report on standard error, a failed run or lost book-keeping.
#
#   cmake -DRUNNER=... -DIMAGE=... -DSCRIPTS=... -DOUT=... -P run_sessions.cmake
# Pictures of every stage are left in OUT.

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${IMAGE} DESTINATION ${OUT})

function(play name frames)
  execute_process(
    COMMAND ${RUNNER} --dir ${OUT} --frames ${frames} --input ${SCRIPTS}/${name}.txt
            --dump-memory ${OUT}/${name}.mem --wav ${OUT}/${name}.wav ${ARGN}
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the runner ended with ${status}\n${errors}")
  endif()
  if(errors MATCHES "WARNING")
    message(FATAL_ERROR "${name}: the board reported\n${errors}")
  endif()
endfunction()

# A 32-bit little-endian counter of the book-keeping from a memory dump.
function(books_field dump address out)
  math(EXPR offset "${address}")
  file(READ ${dump} hex OFFSET ${offset} LIMIT 4 HEX)
  string(SUBSTRING ${hex} 6 2 b3)
  string(SUBSTRING ${hex} 4 2 b2)
  string(SUBSTRING ${hex} 2 2 b1)
  string(SUBSTRING ${hex} 0 2 b0)
  math(EXPR value "0x${b3}${b2}${b1}${b0}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

play(session1 860
  --png 120:${OUT}/01-attract.png --png 230:${OUT}/02-credit-in.png --png 250:${OUT}/03-bet.png
  --png 280:${OUT}/04-spin.png --png 380:${OUT}/05-win.png --png 410:${OUT}/06-double-up.png
  --png 480:${OUT}/07-double-up-result.png --png 540:${OUT}/08-take-score.png
  --png 610:${OUT}/09-stop-reel.png --png 680:${OUT}/10-stopped.png --png 740:${OUT}/11-pay-out.png
  --png 850:${OUT}/12-book-keeping.png)
books_field(${OUT}/session1.mem 0x8008 total_in)
books_field(${OUT}/session1.mem 0x8018 games)
if(NOT total_in GREATER 0 OR NOT games EQUAL 2)
  message(FATAL_ERROR "session1: total in ${total_in}, games ${games}")
endif()

play(session2 240 --png 230:${OUT}/13-book-keeping-after-restart.png)
books_field(${OUT}/session2.mem 0x8008 kept_in)
books_field(${OUT}/session2.mem 0x8018 kept_games)
if(NOT kept_in EQUAL total_in OR NOT kept_games EQUAL games)
  message(FATAL_ERROR "session2: after the restart total in ${kept_in}, games ${kept_games}")
endif()
