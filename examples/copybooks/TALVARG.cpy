      *****************************************************************
      * TALVARG: the argument table of a remote call through dm6cl32
      * (CallServer and the other calls that take COBOL arguments),
      * 64-bit form. One entry of 16 bytes per argument:
      *   TALV-ARG-ADDRESS  address of the data item
      *                     (SET TALV-ARG-ADDRESS(n) TO ADDRESS OF item)
      *   TALV-ARG-LENGTH   its length in bytes (LENGTH OF item)
      *   TALV-ARG-ROOM     only read when TALV-ARG-LENGTH is 0: how
      *                     many bytes the returned value may fill.
      *                     After the call TALV-ARG-LENGTH holds the
      *                     bytes returned.
      * A returned value never goes past the item: what does not fit is
      * dropped, and the error log names the argument and both lengths.
      * Pass the number of entries BY VALUE as a 16-bit count and
      * TALV-ARGUMENTS BY REFERENCE. For more than 30 arguments:
      *   COPY TALVARG REPLACING ==30== BY ==60==.
      * A program's own connection and its panel messages: TALVMSG.
      *****************************************************************
       01  TALV-ARGUMENTS.
           05  TALV-ARG OCCURS 30 TIMES.
               10  TALV-ARG-ADDRESS   USAGE POINTER.
               10  TALV-ARG-LENGTH    USAGE BINARY-LONG UNSIGNED.
               10  TALV-ARG-ROOM      USAGE BINARY-LONG UNSIGNED.
