; The whole-machine benchmark's board program: keeps the CPU busy and
; scrolls all three reels.
;
; Start-up sets SP, a palette, the reel maps, two tones on the sound
; generator (noise off, as a game's music has it) and the NMI latch
; (OUT (0x70), 0x10: NMI on, the three-reel layout). Every NMI (once a frame) moves the
; 52 scroll bytes of each reel on by one, two and three lines. The main
; loop meanwhile never rests: it sums the ROM, copies a block of RAM, mixes
; the sum into RAM and counts its passes in the word at 0x8004.

passes          equ 0x8004
sum             equ 0x8006
copy_from       equ 0x8100
copy_to         equ 0x8300

                org 0x0000
                di
                ld sp, 0x8800
                jp start

                org 0x0066
nmi:            push af
                push bc
                push de
                push hl
                ld hl, 0xB200 + 11
                ld d, 1
                call scroll
                ld hl, 0xB400 + 11
                ld d, 2
                call scroll
                ld hl, 0xB600 + 11
                ld d, 3
                call scroll
                pop hl
                pop de
                pop bc
                pop af
                retn

; 52 scroll bytes from HL on, each moved on by D lines.
scroll:         ld b, 52
scroll_next:    ld a, (hl)
                add a, d
                ld (hl), a
                inc hl
                djnz scroll_next
                ret

start:          ; palette entries 0..255: a ramp of greys
                ld a, 0xFF
                out (0x42), a
                xor a
                out (0x40), a
                ld b, 0
palette_next:   ld a, b
                srl a
                srl a
                out (0x41), a
                out (0x41), a
                out (0x41), a
                djnz palette_next
                ; reel maps: every cell of the three reel maps a code by column
                ld hl, 0x9800
                ld bc, 0x0800
map_next:       ld a, l
                and 0x3F
                ld (hl), a
                inc hl
                dec bc
                ld a, b
                or c
                jr nz, map_next
                ; sound: tone A period 0x11C, tone B period 0x0D5, both
                ; heard at volumes 12 and 10, no noise
                ld hl, psg_setup
                ld b, psg_setup_end - psg_setup
psg_next:       ld a, (hl)
                out (0x30), a
                inc hl
                ld a, (hl)
                out (0x31), a
                inc hl
                dec b
                djnz psg_next
                ld a, 0x10
                out (0x70), a
                ld hl, 0
                ld (passes), hl

main:           ; the sum of the first 4 KB of ROM
                ld hl, 0
                ld de, 0
                ld bc, 0x1000
sum_next:       ld a, (hl)
                add a, e
                ld e, a
                jr nc, sum_no_carry
                inc d
sum_no_carry:   inc hl
                dec bc
                ld a, b
                or c
                jr nz, sum_next
                ld (sum), de
                ; a block copy through RAM
                ld hl, copy_from
                ld de, copy_to
                ld bc, 0x0100
                ldir
                ; mix the sum into the copied block
                ld ix, copy_from
                ld b, 0
mix_next:       ld a, (ix + 0)
                xor e
                rlca
                ld (ix + 0), a
                inc ix
                djnz mix_next
                ld hl, (passes)
                inc hl
                ld (passes), hl
                jr main

; (register, value) pairs for the sound generator
psg_setup:      db 0, 0x1C, 1, 0x01, 2, 0xD5, 3, 0x00, 7, 0x3C, 8, 12, 9, 10
psg_setup_end:
