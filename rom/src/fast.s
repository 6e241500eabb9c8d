;; Hot routines of the game, by hand: the compiled versions take about
;; twice the cycles. Arguments and results follow the compiler's default
;; convention (a first 8-bit argument in A, a 16-bit second one in DE);
;; IX is left alone.

	.module	fast
	.globl	_wave
	.area	_CODE

;; void scroll_wave(uint8_t phase): the 64 column scroll bytes of the single
;; layout from the 64-step table _wave, column k taking step phase + 3 k.
_scroll_wave::
	ld	c, a
	ld	hl, #0xB000
	ld	b, #64
1$:	ld	a, c
	and	a, #63
	add	a, #<_wave
	ld	e, a
	ld	a, #>_wave
	adc	a, #0
	ld	d, a
	ld	a, (de)
	ld	(hl), a
	inc	l
	inc	c
	inc	c
	inc	c
	djnz	1$
	ret

;; void put_cell(uint8_t code, volatile uint8_t* p): a symbol cell of a reel
;; band's map, two rows of six tile codes, code + c at p + c and the lower
;; half's code + 8 + c at p + 64 + c. Code in A, p in DE.
_put_cell::
	ld	h, d
	ld	l, e
	ld	bc, #64
	add	hl, bc
	ld	b, #6
1$:	ld	(de), a
	add	a, #8
	ld	(hl), a
	sub	a, #7
	inc	de
	inc	hl
	djnz	1$
	ret

;; void put_scroll(uint8_t value, volatile uint8_t* p): one scroll byte for
;; the six columns from p in all three bands, whose scroll groups lie 0x200
;; apart. Value in A, p in DE; the columns never cross a 256-byte page.
_put_scroll::
	ex	de, hl
	ld	c, #6
2$:	ld	(hl), a
	inc	h
	inc	h
	ld	(hl), a
	inc	h
	inc	h
	ld	(hl), a
	dec	h
	dec	h
	dec	h
	dec	h
	inc	l
	dec	c
	jr	nz, 2$
	ret
