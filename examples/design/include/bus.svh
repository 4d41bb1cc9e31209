// Shared widths and a check macro for the example design.
`ifndef BUS_SVH
`define BUS_SVH
`define DATA_W 8
`define CHECK(cond) assert property (@(posedge clk) cond)
`endif
