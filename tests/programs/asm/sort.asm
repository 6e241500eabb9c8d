; Sorting and searching in RAM.
;   1. Copies a byte array from ROM to RAM (LDIR) and insertion-sorts it
;      ascending, opening each gap with LDDR.
;   2. Looks up a list of keys in the sorted bytes: first position with
;      CPIR, last position with CPDR, 0xFF for a key that is absent.
;   3. Copies an array of signed 16-bit words to RAM and bubble-sorts it
;      ascending through IX with negative and positive displacements.
;
; Layout the test relies on:
;   0x0003  done: the program loops here when finished
;   0x0100  byte array (byte_count bytes)
;   0x0180  search keys (key_count bytes)
;   0x01C0  word array (word_count little-endian words)
;   0x8000  sorted bytes
;   0x8100  per key: first position, last position
;   0x8200  sorted words

byte_count      equ 64
key_count       equ 8
word_count      equ 24

bytes           equ 0x8000
found           equ 0x8100
words           equ 0x8200

                org 0x0000
                jp start
done:           jr done

                org 0x0100
byte_source:    db 0x5C, 0x03, 0xF1, 0x80, 0x7F, 0x00, 0xFF, 0x42
                db 0x42, 0x17, 0x9E, 0x01, 0xC8, 0x2B, 0x80, 0x66
                db 0xD4, 0x0A, 0x3E, 0x71, 0xB9, 0x00, 0x55, 0xE7
                db 0x8F, 0x42, 0x20, 0x6D, 0xFE, 0x13, 0xA0, 0x39
                db 0x7F, 0x04, 0xCC, 0x58, 0x91, 0x2F, 0xEA, 0x66
                db 0x10, 0xB3, 0x07, 0x84, 0x5C, 0xDD, 0x31, 0x9A
                db 0x76, 0x28, 0xF8, 0x0D, 0x4E, 0xAF, 0x62, 0x1C
                db 0xC1, 0x37, 0x8B, 0xFF, 0x45, 0x6A, 0x03, 0xBE

                org 0x0180
keys:           db 0x42, 0x00, 0xFF, 0x66, 0x5C, 0x12, 0x80, 0xBF

                org 0x01C0
word_source:    dw 0x1234, 0x8000, 0x7FFF, 0xFFFF, 0x0000, 0x0001, 0xC000, 0x4000
                dw 0x8001, 0x7FFE, 0x1234, 0xFF00, 0x00FF, 0xA5A5, 0x5A5A, 0x0000
                dw 0x8000, 0x3000, 0xD000, 0x0100, 0xFFFE, 0x6000, 0x9FFF, 0x2001

                org 0x0400
start:          ld hl,byte_source
                ld de,bytes
                ld bc,byte_count
                ldir
                call insertion_sort
                call find_keys
                ld hl,word_source
                ld de,words
                ld bc,word_count * 2
                ldir
                call bubble_sort_words
                jp done

; Sorts byte_count bytes at `bytes`. For each element a[i] the first a[j]
; greater than it is found; a[j..i-1] moves up one place and a[i] goes to j.
insertion_sort: ld hl,bytes + 1
                ld b,byte_count - 1
is_element:     push bc
                ld c,(hl)                       ; key = a[i]
                ld de,bytes
is_scan:        ld a,e
                cp l
                jr nz,is_compare
                ld a,d
                cp h
                jr z,is_in_place                ; no greater element before a[i]
is_compare:     ld a,(de)
                cp c
                jr z,is_step
                jr nc,is_move                   ; a[j] > key
is_step:        inc de
                jr is_scan
is_move:        ld a,c
                push hl                         ; &a[i]
                push de                         ; &a[j]
                or a
                sbc hl,de
                ld b,h
                ld c,l                          ; BC = i - j
                pop de
                pop hl
                push hl
                push de
                ld d,h
                ld e,l
                dec hl
                lddr                            ; a[i-1] -> a[i], ..., a[j] -> a[j+1]
                pop de
                ld (de),a
                pop hl
is_in_place:    inc hl
                pop bc
                djnz is_element
                ret

; For each key: its first and last position in the sorted bytes.
find_keys:      ld ix,keys
                ld iy,found
                ld b,key_count
fk_key:         push bc
                ld a,(ix+0)
                ld hl,bytes
                ld bc,byte_count
                cpir
                ld c,0xFF
                jr nz,fk_first
                ld de,bytes + 1
                or a
                sbc hl,de                       ; HL stopped just past the match
                ld c,l
fk_first:       ld (iy+0),c
                ld a,(ix+0)
                ld hl,bytes + byte_count - 1
                ld bc,byte_count
                cpdr
                ld c,0xFF
                jr nz,fk_last
                ld de,bytes - 1
                or a
                sbc hl,de                       ; HL stopped just before the match
                ld c,l
fk_last:        ld (iy+1),c
                inc ix
                inc iy
                inc iy
                pop bc
                djnz fk_key
                ret

; Sorts word_count signed words at `words`. Each pass compares the pairs
; (IX-2, IX) and swaps them when the first is greater; the last word of
; each pass is in its final place.
bubble_sort_words:
                ld c,word_count - 1
bw_pass:        ld ix,words + 2
                ld b,c
bw_pair:        ld l,(ix-2)
                ld h,(ix-1)
                ld e,(ix+0)
                ld d,(ix+1)
                push hl
                or a
                sbc hl,de
                pop hl
                jr z,bw_keep
                jp po,bw_no_overflow
                jp m,bw_swap                    ; overflow: the sign is inverted
                jr bw_keep
bw_no_overflow: jp m,bw_keep
bw_swap:        ld (ix-2),e
                ld (ix-1),d
                ld (ix+0),l
                ld (ix+1),h
bw_keep:        inc ix
                inc ix
                djnz bw_pair
                dec c
                jr nz,bw_pass
                ret
