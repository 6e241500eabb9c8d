; Arithmetic routines over operand tables in ROM:
;   1. 16 x 16 -> 32 bit unsigned multiply by shifts and adds.
;   2. 32 / 16 bit unsigned divide, restoring, shifting the dividend in RAM
;      through IX with the indexed rotate and bit instructions.
;   3. Packed BCD on 16-digit numbers (8 bytes, least significant first):
;      sum and difference with DAA, times ten with RLD, divided by ten
;      with RRD.
; The loop counters live in the alternate registers (EXX).
;
; Layout the test relies on:
;   0x0003  done: the program loops here when finished
;   0x0100  multiply operands: mul_count pairs of words (a, b)
;   0x0200  divide operands: div_count entries of dividend (two words, low
;           first) and divisor (one word, never 0)
;   0x0300  BCD operands: bcd_count pairs of 8-byte numbers (a, b)
;   0x8000  products, 4 bytes each
;   0x8100  per division: quotient (4 bytes), remainder (2 bytes)
;   0x8200  per BCD pair, 36 bytes: a + b (8 bytes, then the carry 0 or 1),
;           a - b (8 bytes, then the borrow 0 or 1), a * 10 (8 bytes, then
;           the digit shifted out), a / 10 (8 bytes, then the digit
;           shifted out)

mul_count       equ 12
div_count       equ 10
bcd_count       equ 6

products        equ 0x8000
quotients       equ 0x8100
bcd_results     equ 0x8200

                org 0x0000
                jp start
done:           jr done

                org 0x0100
mul_operands:   dw 0x0000, 0x0000
                dw 0x0001, 0xFFFF
                dw 0xFFFF, 0xFFFF
                dw 0x8000, 0x8000
                dw 0x1234, 0x5678
                dw 0x00FF, 0x0101
                dw 0xABCD, 0x0000
                dw 0x7FFF, 0x0002
                dw 0xF00F, 0x0FF0
                dw 0x0003, 0xAAAB
                dw 0x9E37, 0x79B9
                dw 0xFFFE, 0x8001

                org 0x0200
div_operands:   dw 0x0000, 0x0000, 0x0001
                dw 0xFFFF, 0xFFFF, 0x0001
                dw 0xFFFF, 0xFFFF, 0xFFFF
                dw 0x5678, 0x1234, 0x1234
                dw 0x0064, 0x0000, 0x0007
                dw 0x0000, 0x8000, 0x8001       ; remainders reach 17 bits
                dw 0xFFFE, 0xFFFF, 0xFFFF
                dw 0x2345, 0x0001, 0x0010
                dw 0x000A, 0x0000, 0x000B
                dw 0xBEEF, 0xDEAD, 0x00FF

                org 0x0300
bcd_operands:   db 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99   ; 9999999999999999
                db 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00   ; 1
                db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00   ; 0
                db 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00   ; 1
                db 0x89, 0x67, 0x45, 0x23, 0x01, 0x89, 0x67, 0x45   ; 4567890123456789
                db 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65   ; 6543210987654321
                db 0x05, 0x50, 0x09, 0x90, 0x19, 0x91, 0x08, 0x80   ; 8008911990095005
                db 0x95, 0x59, 0x91, 0x19, 0x09, 0x90, 0x01, 0x10   ; 1001900919915995
                db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10   ; 1000000000000000
                db 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00   ; 1
                db 0x48, 0x37, 0x26, 0x15, 0x04, 0x93, 0x82, 0x71   ; 7182930415263748
                db 0x48, 0x37, 0x26, 0x15, 0x04, 0x93, 0x82, 0x71   ; the same

                org 0x0400
start:          ld ix,mul_operands
                ld iy,products
                exx
                ld b,mul_count
mul_next:       exx
                ld c,(ix+0)
                ld b,(ix+1)
                ld e,(ix+2)
                ld d,(ix+3)
                call multiply
                ld (iy+0),l
                ld (iy+1),h
                ld (iy+2),e
                ld (iy+3),d
                ld de,4
                add ix,de
                add iy,de
                exx
                djnz mul_next

                ld hl,div_operands
                ld de,quotients
                ld b,div_count
div_next:       push bc
                push de                         ; result slot
                ldi                             ; the dividend is divided in place,
                ldi                             ; so it is copied to the slot first
                ldi
                ldi
                ld c,(hl)
                inc hl
                ld b,(hl)
                inc hl                          ; BC = divisor
                ex (sp),hl                      ; next operand on the stack, HL = slot
                push hl
                pop ix
                call divide
                ld (ix+4),l
                ld (ix+5),h
                ld de,6
                add ix,de
                push ix
                pop de                          ; next result slot
                pop hl                          ; next operand
                pop bc
                djnz div_next

                ld hl,bcd_operands
                ld iy,bcd_results
                ld b,bcd_count
bcd_next:       push bc
                push hl
                ld d,h
                ld e,l                          ; DE = a
                ld bc,8
                add hl,bc                       ; HL = b
                call bcd_add
                pop de
                push de
                ld hl,8
                add hl,de
                call bcd_subtract
                pop hl
                push hl
                call bcd_times_ten
                pop hl
                push hl
                call bcd_divide_by_ten
                pop hl
                ld bc,16
                add hl,bc
                pop bc
                djnz bcd_next
                jp done

; BC * DE -> DE (high word), HL (low word). DE shifts out the multiplier
; at its top while the product's high word grows in at its bottom.
multiply:       ld hl,0
                ld a,16
mu_bit:         add hl,hl
                rl e
                rl d
                jr nc,mu_skip
                add hl,bc
                jr nc,mu_skip
                inc de
mu_skip:        dec a
                jr nz,mu_bit
                ret

; Divides the 32-bit number at (IX+0..3) by BC (not 0) in place; returns
; the remainder in HL.
divide:         ld hl,0
                ld a,32
dv_bit:         sla (ix+0)
                rl (ix+1)
                rl (ix+2)
                rl (ix+3)
                adc hl,hl
                jr c,dv_subtract                ; a 17-bit remainder exceeds any divisor
                sbc hl,bc
                jr nc,dv_quotient_bit
                add hl,bc
                jr dv_next
dv_subtract:    or a
                sbc hl,bc
dv_quotient_bit:
                set 0,(ix+0)
dv_next:        dec a
                jr nz,dv_bit
                ret

; DE -> a, HL -> b: writes a + b and the carry at IY and moves IY past them.
bcd_add:        ld b,8
                or a
ba_byte:        ld a,(de)
                adc a,(hl)
                daa
                ld (iy+0),a
                inc de
                inc hl
                inc iy
                djnz ba_byte
                ld a,0
                rla
                ld (iy+0),a
                inc iy
                ret

; DE -> a, HL -> b: writes a - b and the borrow at IY and moves IY past them.
bcd_subtract:   ld b,8
                or a
bs_byte:        ld a,(de)
                sbc a,(hl)
                daa
                ld (iy+0),a
                inc de
                inc hl
                inc iy
                djnz bs_byte
                ld a,0
                rla
                ld (iy+0),a
                inc iy
                ret

; HL -> a: writes a * 10 and the digit shifted out at IY and moves IY past them.
bcd_times_ten:  push iy
                pop de
                ld bc,8
                ldir
                push iy
                pop hl
                ld b,8
                xor a
tt_byte:        rld
                inc hl
                djnz tt_byte
                ld (hl),a
                ld de,9
                add iy,de
                ret

; HL -> a: writes a / 10 and the digit shifted out at IY and moves IY past them.
bcd_divide_by_ten:
                push iy
                pop de
                ld bc,8
                ldir
                push iy
                pop hl
                ld de,7
                add hl,de                       ; most significant byte
                ld b,8
                xor a
dt_byte:        rrd
                dec hl
                djnz dt_byte
                ld (iy+8),a
                ld de,9
                add iy,de
                ret
