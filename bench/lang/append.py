# Appending to one string: 65,536 appends of 16 characters. CPython may grow
# the string in place where it holds the only reference; the others copy.
s = ""
for i in range(65536):
    s = s + "0123456789abcdef"
print(len(s))
