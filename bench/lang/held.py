# Strings held live: 20,000 strings of the length given as the argument,
# all kept in a list until the end. Prints their total length.
import sys

length = int(sys.argv[1])
keep = []
total = 0
for i in range(20000):
    keep.append("y" * length)
    total += len(keep[i])
print(total)
