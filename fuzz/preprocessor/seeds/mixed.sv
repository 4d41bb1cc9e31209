`define F(a, b=2) a``_x `"a b`"
`F(1) `F(`EXT, [1,2])
`ifdef (EXT && !EMPTY) `include "b.svh" `elsif X `else `endif
`timescale 1ns/1ps
`line 3 "f" 0 `__LINE__ `__FILE__
`begin_keywords "1364-1995" logic `end_keywords
