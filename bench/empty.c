// SPDX-License-Identifier: MIT
/* A program that does nothing: what the C library's own start costs. */
int main(void)
{
    return 0;
}
