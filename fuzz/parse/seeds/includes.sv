`include "i1.svh"
`include "a.svh"
module top #(parameter int W = `A(2, 3)) (input logic [W-1:0] d, output logic q);
  `ifdef FLAG assign q = ^d; `else assign q = |d; `endif
  `include "i2.svh"
endmodule
`--
typedef struct packed { logic [3:0] a; logic b; } s_t;
`--
wire w = `VALUE;
`--
FLAG
VALUE 8'hff
