#!/usr/bin/env python3
"""Writes a generated SystemVerilog design of about SIZE bytes: packages (typedefs, enums,
structs, functions, classes with constraints and methods), interfaces with modports, and modules
with parameters, always_ff / always_comb blocks, case statements, generate loops, instances,
assertions and a macro, repeated with numbered names. Deterministic for a given size.

    python3 bench/gen_design.py [--size BYTES] OUT
"""
import argparse

HEADER = """// Generated design for throughput measurements.
`timescale 1ns / 1ps
`define REG(q, d, clk) always_ff @(posedge clk) q <= d;
`define MAX(a, b) ((a) > (b) ? (a) : (b))

"""

UNIT = """package pkg_{i};
  typedef enum logic [1:0] {{IDLE, BUSY, DONE, FAULT}} state_e;
  typedef struct packed {{
    logic [7:0]  addr;
    logic [31:0] data;
    logic        valid;
  }} req_t;
  parameter int DEPTH = {depth};
  localparam int AW = $clog2(DEPTH);

  function automatic logic [31:0] mix(input logic [31:0] a, input logic [31:0] b);
    logic [31:0] r;
    r = a ^ (b << 3);
    for (int k = 0; k < 4; k++) begin
      r = {{r[30:0], r[31]}} + k;
    end
    return r;
  endfunction

  class packet_{i};
    rand bit [7:0] len;
    rand bit [31:0] payload[];
    int id;
    static int count = 0;
    constraint c_len {{ len inside {{[1:64]}}; payload.size() == len; }}

    function new(int id = 0);
      this.id = id;
      count++;
    endfunction

    virtual function string describe();
      return $sformatf("packet %0d of %0d words", id, len);
    endfunction

    task send(ref bit [7:0] q[$]);
      foreach (payload[k]) q.push_back(payload[k][7:0]);
      #1;
    endtask
  endclass
endpackage

interface bus_if_{i} #(parameter int W = 32) (input logic clk);
  logic [W-1:0] data;
  logic         valid, ready;
  modport source (output data, valid, input ready);
  modport sink (input data, valid, output ready);
endinterface

module fifo_{i} #(parameter int W = 8, parameter int D = 4) (
  input  logic         clk,
  input  logic         rst_n,
  input  logic         push,
  input  logic         pop,
  input  logic [W-1:0] d,
  output logic [W-1:0] q,
  output logic         empty
);
  logic [W-1:0] mem [D];
  logic [$clog2(D):0] wr, rd;

  always_ff @(posedge clk or negedge rst_n) begin
    if (!rst_n) begin
      wr <= '0;
      rd <= '0;
    end else begin
      if (push) begin
        mem[wr[$clog2(D)-1:0]] <= d;
        wr <= wr + 1'b1;
      end
      if (pop && !empty) rd <= rd + 1'b1;
    end
  end

  assign q = mem[rd[$clog2(D)-1:0]];
  assign empty = wr == rd;
endmodule

module core_{i} import pkg_{i}::*; #(parameter int W = {width}) (
  input  logic         clk,
  input  logic         rst_n,
  input  logic [W-1:0] a,
  input  logic [W-1:0] b,
  output logic [W-1:0] y,
  output state_e       st
);
  state_e state, next;
  logic [W-1:0] acc, last;
  logic [W-1:0] q;
  logic empty;

  always_ff @(posedge clk or negedge rst_n) begin
    if (!rst_n) begin
      state <= IDLE;
      acc <= '0;
    end else begin
      state <= next;
      acc <= acc + (a ^ b) - {{a[3:0], b[W-1:4]}};
    end
  end

  `REG(last, acc, clk)

  always_comb begin
    next = state;
    unique case (state)
      IDLE: if (a != '0) next = BUSY;
      BUSY: next = (acc > b) ? DONE : BUSY;
      DONE: next = IDLE;
      default: next = FAULT;
    endcase
  end

  for (genvar g = 0; g < W; g++) begin : gen_bits
    assign y[g] = acc[g] & ~a[g] | (last[g] ^ q[g]);
  end

  fifo_{i} #(.W(W), .D(`MAX(4, W / 2))) u_fifo (
    .clk(clk), .rst_n(rst_n), .push(state == BUSY), .pop(state == DONE),
    .d(a), .q(q), .empty(empty)
  );

  property p_progress;
    @(posedge clk) disable iff (!rst_n) state == BUSY |-> ##[1:8] state == DONE;
  endproperty
  a_progress: assert property (p_progress) else $error("core_{i} stuck in BUSY");

  assign st = state;

  initial begin
    $display("core_{i}: W = %0d", W);
  end
endmodule

"""


def design(size):
    parts = [HEADER]
    total = len(HEADER)
    i = 0
    while total < size:
        parts.append(UNIT.format(i=i, depth=16 << (i % 3), width=8 + 8 * (i % 4)))
        total += len(parts[-1])
        i += 1
    return "".join(parts)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--size", type=int, default=10 << 20)
    ap.add_argument("out")
    a = ap.parse_args()
    with open(a.out, "w", encoding="utf-8") as f:
        f.write(design(a.size))


if __name__ == "__main__":
    main()
