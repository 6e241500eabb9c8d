;; Hot routines of the game, by hand: the compiled versions take about
;; twice the cycles. Arguments and results follow the compiler's default
;; convention (first 8-bit argument in A); IX is left alone.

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
