# Strings held live: 20,000 strings of 700 characters, all kept in a list
# until the end. Prints their total length.
keep = []
total = 0
for i in range(20000):
    keep.append("y" * 700)
    total += len(keep[i])
print(total)
