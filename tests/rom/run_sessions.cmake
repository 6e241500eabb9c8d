# Plays the scripted sessions of docs/screens through the headless runner:
# a first run from a blank battery RAM, a restart on the RAM it saved, the
# first run once more to see that it repeats exactly, a run that draws 7-7-7,
# and the short runs of the frame pictures. Fails on a report on standard
# error, a failed run, lost book-keeping or a run that does not repeat.
#
#   cmake -DRUNNER=... [-DEMULATOR=...] -DIMAGE=... -DSCRIPTS=... -DOUT=... -P run_sessions.cmake
# Pictures of every stage are left in OUT. EMULATOR, when given, is the
# command the runner is started through (Wine for a Windows runner).

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${IMAGE} DESTINATION ${OUT})

# play(RUN SCRIPT FRAMES [runner options]): RUN names the dump and the sound.
function(play run script frames)
  execute_process(
    COMMAND ${EMULATOR} ${RUNNER} --dir ${OUT} --frames ${frames} --input ${SCRIPTS}/${script}.txt
            --dump-memory ${OUT}/${run}.mem --wav ${OUT}/${run}.wav ${ARGN}
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${run}: the runner ended with ${status}\n${errors}")
  endif()
  if(errors MATCHES "WARNING")
    message(FATAL_ERROR "${run}: the board reported\n${errors}")
  endif()
endfunction()

# The next run starts from a blank battery RAM.
function(blank_ram)
  file(REMOVE ${OUT}/SLVR52_F.DAT)
endfunction()

# A 32-bit little-endian counter of the book-keeping from a memory dump:
# after "SLV2" credits, total in, out, bet, won, games, games won.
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

play(session1 session1 900
  --png 120:${OUT}/01-attract.png --png 230:${OUT}/02-credit-in.png --png 250:${OUT}/03-bet.png
  --png 280:${OUT}/04-spin.png --png 380:${OUT}/05-win.png --png 410:${OUT}/06-double-up.png
  --png 480:${OUT}/07-double-up-result.png --png 540:${OUT}/08-take-score.png
  --png 645:${OUT}/09-stop-reel.png --png 720:${OUT}/10-stopped.png --png 780:${OUT}/11-pay-out.png
  --png 890:${OUT}/12-book-keeping.png)
books_field(${OUT}/session1.mem 0x8008 total_in)
books_field(${OUT}/session1.mem 0x8014 total_won)
books_field(${OUT}/session1.mem 0x8018 games)
if(NOT total_in GREATER 0 OR NOT games EQUAL 2 OR NOT total_won GREATER 0)
  message(FATAL_ERROR "session1: total in ${total_in}, won ${total_won}, games ${games}")
endif()

play(session2 session2 240 --png 230:${OUT}/13-book-keeping-after-restart.png)
books_field(${OUT}/session2.mem 0x8008 kept_in)
books_field(${OUT}/session2.mem 0x8018 kept_games)
if(NOT kept_in EQUAL total_in OR NOT kept_games EQUAL games)
  message(FATAL_ERROR "session2: after the restart total in ${kept_in}, games ${kept_games}")
endif()

# The runner's clock is virtual, so the board's generator starts from the
# same seed and a session plays the same games again.
blank_ram()
play(session1-again session1 900)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/session1.mem ${OUT}/session1-again.mem
  RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "session1 played differently the second time")
endif()

# 7-7-7 with its celebration, in English and in Chinese.
blank_ram()
play(session3 session3 3220
  --png 2904:${OUT}/14-big-win.png --png 3200:${OUT}/15-big-win-taken.png
  --png 2900:${OUT}/frame-keyboard-en.png)
books_field(${OUT}/session3.mem 0x8014 jackpot)
if(NOT jackpot EQUAL 100)
  message(FATAL_ERROR "session3: won ${jackpot}, not the 100 of 7-7-7")
endif()
blank_ram()
play(session3-zh session3 2900 --lang 1028 --png 2900:${OUT}/frame-keyboard-zh.png)

# The frame pictures: mouse mode, the plain mode (F2), the key help (F1).
blank_ram()
play(frame-mouse-en frame-mouse-press 250 --mode mouse --png 250:${OUT}/frame-mouse-en.png)
blank_ram()
play(frame-mouse-zh frame-mouse-press 250 --mode mouse --lang 1028 --png 250:${OUT}/frame-mouse-zh.png)
play(frame-plain frame-plain 300 --png 300:${OUT}/frame-plain-en.png)
play(frame-help-en frame-help 120 --png 120:${OUT}/frame-help-en.png)
play(frame-help-zh frame-help 120 --lang 1028 --png 120:${OUT}/frame-help-zh.png)
