`define X(a) "a``b" \
 `"s`" """t"""
