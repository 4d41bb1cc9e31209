module m; wire [3:0] a = 4'b1010; endmodule
