// An example design for examples/outline.py: a package, an interface, two modules and a class.
`include "bus.svh"

package counter_pkg;
  typedef logic [`DATA_W-1:0] count_t;

  class Stats;
    int unsigned wraps;
    function void note(count_t value);
      if (value == '0) wraps++;
    endfunction
  endclass
endpackage

interface count_if (input logic clk);
  counter_pkg::count_t value;
  logic enable;
  modport source (output value, input enable);
endinterface

module counter import counter_pkg::*; #(parameter count_t STEP = 1) (
  input  logic   clk,
  input  logic   rst_n,
  count_if.source bus
);
  always_ff @(posedge clk or negedge rst_n)
    if (!rst_n) bus.value <= '0;
    else if (bus.enable) bus.value <= bus.value + STEP;

  `CHECK(!rst_n || !$isunknown(bus.value));
endmodule

module top (input logic clk, input logic rst_n);
  count_if bus (.clk);
  assign bus.enable = 1'b1;
  counter #(.STEP(2)) u_counter (.clk, .rst_n, .bus);
endmodule
