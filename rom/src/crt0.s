;; Start-up for the board: ROM from 0x0000, the only RAM at 0x8000-0x87FF
;; (battery-backed; it holds the book-keeping block, the variables and the
;; stack), no maskable interrupts, one NMI per video frame while enabled.

	.module crt0
	.globl	_main
	.globl	_nmi_service
	.globl	_frame_flag

	.area	_HEADER (ABS)

	.org	0x0000
reset_vector:
	di
	ld	sp, #0x8800		; just past the RAM
	jp	init
	;; The vectors below are fixed addresses; a block that outgrows its
	;; room must fail the build (an unknown directive is an error).
	.ifgt	(. - reset_vector) - 0x0066
	.error	1
	.endif

	.org	0x0066
nmi_vector:
	;; The NMI cannot be masked and may land anywhere in the main loop,
	;; so every register the compiled code uses is kept.
	push	af
	push	bc
	push	de
	push	hl
	push	ix
	push	iy
	call	_nmi_service
	pop	iy
	pop	ix
	pop	hl
	pop	de
	pop	bc
	pop	af
	retn
	.ifgt	(. - nmi_vector) - (0x0080 - 0x0066)
	.error	1
	.endif

	.org	0x0080
	;; Waits for the next NMI. HALT does not wait on this board, so the
	;; loop polls the flag the NMI sets. The test harness measures the
	;; cycles spent in 0x0080-0x0087 as the frame's idle time.
_wait_frame::
1$:	ld	a, (_frame_flag)
	or	a
	jr	z, 1$
	xor	a
	ld	(_frame_flag), a
	ret
wait_end:
	.ifgt	(. - _wait_frame) - 0x0010
	.error	1
	.endif

	;; LD A,R on this board draws from a generator (random.c).
_board_random::
	ld	a, r
	ld	l, a
	ret

	;; Link order of the areas: code and constants, then the initial
	;; values of initialised variables, all in ROM; then the RAM areas.
	.area	_HOME
	.area	_CODE
	.area	_INITIALIZER
	.area	_GSINIT
	.area	_GSFINAL
	.area	_DATA
	.area	_INITIALIZED
	.area	_BSEG
	.area	_BSS
	.area	_HEAP

	.area	_CODE
init:
	;; Zero the variables, then copy the initial values of the
	;; initialised ones; the book-keeping block below the linker's data
	;; range is left as the battery kept it.
	ld	bc, #l__DATA
	ld	a, b
	or	c
	jr	z, 2$
	ld	hl, #s__DATA
	ld	(hl), #0
	dec	bc
	ld	a, b
	or	c
	jr	z, 2$
	ld	d, h
	ld	e, l
	inc	de
	ldir
2$:	ld	bc, #l__INITIALIZER
	ld	a, b
	or	c
	jr	z, 3$
	ld	de, #s__INITIALIZED
	ld	hl, #s__INITIALIZER
	ldir
3$:	call	gsinit
	call	_main
4$:	jr	4$

	.area	_GSINIT
gsinit::
	.area	_GSFINAL
	ret
