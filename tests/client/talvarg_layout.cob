      * The copybook TALVARG against the client's reading of an entry:
      * the probe reads both entries as the client does and answers a
      * value into the second.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. TALVARG-LAYOUT.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY TALVARG.
       01  GREETING   PIC X(5) VALUE "HELLO".
       01  ANSWER     PIC X(12) VALUE ALL "-".
       01  RESULT     USAGE BINARY-LONG.
       PROCEDURE DIVISION.
           SET TALV-ARG-ADDRESS(1) TO ADDRESS OF GREETING
           MOVE LENGTH OF GREETING TO TALV-ARG-LENGTH(1)
           SET TALV-ARG-ADDRESS(2) TO ADDRESS OF ANSWER
           MOVE 0 TO TALV-ARG-LENGTH(2)
           MOVE 8 TO TALV-ARG-ROOM(2)
           CALL "talv_layout_probe" USING TALV-ARGUMENTS
               RETURNING RESULT
           IF RESULT = 0
               IF ANSWER NOT = "RETURNED----"
                   MOVE 20 TO RESULT
               END-IF
               IF TALV-ARG-LENGTH(2) NOT = 8
                   MOVE 21 TO RESULT
               END-IF
           END-IF
           DISPLAY "talvarg layout: " RESULT
           MOVE RESULT TO RETURN-CODE
           STOP RUN.
