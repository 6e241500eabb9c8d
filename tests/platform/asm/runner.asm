; A small board program for the test of the headless runner: it enables the
; NMI, sets palette entry 1 to bright red, starts a tone on the sound
; generator's channel A, and then keeps reading input port 0x00.
;
; Layout the test relies on:
;   0x8000  NMI count: incremented by every NMI handler run (mod 256)
;   0x8002  every input bit of port 0x00 ever seen pressed (active low, so
;           the complement of the port, ORed together)
;   0x8003  0x5A once the set-up is done

nmi_count       equ 0x8000
seen_inputs     equ 0x8002
ready           equ 0x8003

                org 0x0000
                di
                ld sp, 0x8800
                jp start

                org 0x0066
nmi:            push af
                push hl
                ld hl, nmi_count
                inc (hl)
                pop hl
                pop af
                retn

start:          xor a
                ld (nmi_count), a
                ld (seen_inputs), a
                ; palette entry 1 = (63, 0, 0): mask on, index 1, three components
                ld a, 0xFF
                out (0x42), a
                ld a, 1
                out (0x40), a
                ld a, 63
                out (0x41), a
                xor a
                out (0x41), a
                out (0x41), a
                ; tone A: period 0x100, mixer tone A only, volume 15
                ld a, 0
                out (0x30), a
                xor a
                out (0x31), a
                ld a, 1
                out (0x30), a
                ld a, 1
                out (0x31), a
                ld a, 7
                out (0x30), a
                ld a, 0x3E
                out (0x31), a
                ld a, 8
                out (0x30), a
                ld a, 15
                out (0x31), a
                ld a, 0x5A
                ld (ready), a
                ; the NMI on, single layout bit clear (three reels)
                ld a, 0x10
                out (0x70), a
                ld hl, seen_inputs
loop:           in a, (0x00)
                cpl
                or (hl)
                ld (hl), a
                jr loop
