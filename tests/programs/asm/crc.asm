; CRC-16/CCITT (polynomial 0x1021, initial value 0xFFFF, not reflected) of
; each message in a list, computed twice: bit by bit with shifts, and byte
; by byte through a 256-entry table that the program builds in RAM first.
;
; Layout the test relies on:
;   0x0003          done: the program loops here when finished
;   0x0100          message list: (address, length) words, ended by address 0xFFFF
;   0x8000          results: per message the bitwise CRC, then the table CRC
;   0x8200, 0x8300  the table: high bytes in the first page, low bytes in the second

results         equ 0x8000
table_high      equ 0x82
table_low       equ 0x83

                org 0x0000
                jp start
done:           jr done

                org 0x0100
messages:       dw check_text, check_text_end - check_text
                dw 0x0000, 0x1000               ; this program's own first 4 KB
                dw empty_text, 0
                dw one_byte, 1
                dw high_bytes, high_bytes_end - high_bytes
                dw 0xFFFF

check_text:     db "123456789"
check_text_end:
empty_text:
one_byte:       db 0x80
high_bytes:     db 0xFF, 0xFE, 0x80, 0x7F, 0x00, 0x01, 0x10, 0x21, 0xC3, 0x3C
                db "The quick brown fox jumps over the lazy dog"
high_bytes_end:

                org 0x0400
start:          call build_table
                ld ix,messages
                ld iy,results
next_message:   ld l,(ix+0)
                ld h,(ix+1)
                ld a,l
                and h
                inc a
                jp z,done                       ; address 0xFFFF ends the list
                ld c,(ix+2)
                ld b,(ix+3)
                push hl
                push bc
                call crc_bitwise
                ld (iy+0),e
                ld (iy+1),d
                pop bc
                pop hl
                call crc_by_table
                ld (iy+2),e
                ld (iy+3),d
                ld de,4
                add ix,de
                add iy,de
                jr next_message

; HL = data, BC = length; returns the CRC in DE.
crc_bitwise:    ld de,0xFFFF
cb_byte:        ld a,b
                or c
                ret z
                ld a,(hl)
                xor d
                ld d,a
                push bc
                ld b,8
cb_bit:         sla e
                rl d
                jr nc,cb_no_poly
                ld a,d
                xor 0x10
                ld d,a
                ld a,e
                xor 0x21
                ld e,a
cb_no_poly:     djnz cb_bit
                pop bc
                inc hl
                dec bc
                jr cb_byte

; Entry n is the CRC register after shifting n << 8 through eight steps.
build_table:    ld c,0
bt_entry:       ld h,c
                ld l,0
                ld b,8
bt_bit:         add hl,hl
                jr nc,bt_no_poly
                ld a,h
                xor 0x10
                ld h,a
                ld a,l
                xor 0x21
                ld l,a
bt_no_poly:     djnz bt_bit
                ld d,table_high
                ld e,c
                ld a,h
                ld (de),a
                inc d
                ld a,l
                ld (de),a
                inc c
                jr nz,bt_entry
                ret

; HL = data, BC = length; returns the CRC in DE.
; crc = (crc << 8) XOR table[(crc >> 8) XOR byte]
crc_by_table:   ld de,0xFFFF
ct_byte:        ld a,b
                or c
                ret z
                ld a,(hl)
                xor d
                push hl
                ld l,a
                ld h,table_high
                ld a,(hl)
                xor e
                ld d,a
                inc h
                ld e,(hl)
                pop hl
                inc hl
                dec bc
                jr ct_byte
