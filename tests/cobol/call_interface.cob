      *> Calls kiv, kivd and dm6local as a COBOL program does and checks
      *> every result word, the value kivd returns and the texts.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CALL-INTERFACE.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY TESTWS.
       01  WS-INDEX                    PIC 99.
       01  WS-CODES.
           05  FILLER PIC S9(4) VALUE 14.
           05  FILLER PIC S9(4) VALUE 44.
           05  FILLER PIC S9(4) VALUE 64.
           05  FILLER PIC S9(4) VALUE 66.
           05  FILLER PIC S9(4) VALUE 86.
           05  FILLER PIC S9(4) VALUE 119.
           05  FILLER PIC S9(4) VALUE -1.
       01  WS-CODE-TABLE REDEFINES WS-CODES.
           05  WS-CODE PIC S9(4) OCCURS 7.
      *> Expected result words: 777 means "left as it was".
       01  WS-KIV-WANTS.
           05  FILLER PIC S9(4) VALUE 777.
           05  FILLER PIC S9(4) VALUE 1.
           05  FILLER PIC S9(4) VALUE 0.
           05  FILLER PIC S9(4) VALUE 1.
           05  FILLER PIC S9(4) VALUE 0.
           05  FILLER PIC S9(4) VALUE 1.
           05  FILLER PIC S9(4) VALUE 1.
       01  WS-KIV-TABLE REDEFINES WS-KIV-WANTS.
           05  WS-KIV-WANT PIC S9(4) OCCURS 7.
       01  WS-DM6-WANTS.
           05  FILLER PIC S9(4) VALUE 777.
           05  FILLER PIC S9(4) VALUE 1.
           05  FILLER PIC S9(4) VALUE 0.
           05  FILLER PIC S9(4) VALUE 4.
           05  FILLER PIC S9(4) VALUE 0.
           05  FILLER PIC S9(4) VALUE 1.
           05  FILLER PIC S9(4) VALUE 1.
       01  WS-DM6-TABLE REDEFINES WS-DM6-WANTS.
           05  WS-DM6-WANT PIC S9(4) OCCURS 7.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-INDEX FROM 1 BY 1 UNTIL WS-INDEX > 7
               PERFORM CALL-KIV
           END-PERFORM
           PERFORM VARYING WS-INDEX FROM 1 BY 1 UNTIL WS-INDEX > 7
               PERFORM CALL-KIVD
           END-PERFORM
           PERFORM VARYING WS-INDEX FROM 1 BY 1 UNTIL WS-INDEX > 7
               PERFORM CALL-DM6LOCAL
           END-PERFORM
      *> SET-OUTSIDE-PARENT exists only in KIV.
           MOVE 117 TO KIV-FUNCTION-CODE
           MOVE 777 TO KIV-RESULT
           CALL "dm6local" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE "dm6local 117" TO WS-LABEL
           MOVE KIV-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "all calls answered as expected"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       CALL-KIV.
           PERFORM PREPARE-BLOCK
           CALL "kiv" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           STRING "kiv " WS-CODE(WS-INDEX) DELIMITED BY SIZE
               INTO WS-LABEL
           MOVE KIV-TEXT-RESULT TO WS-GOT
           MOVE WS-KIV-WANT(WS-INDEX) TO WS-WANT
           PERFORM CHECK-VALUE
           IF WS-CODE(WS-INDEX) = 64
               PERFORM CHECK-KIV-VERSION
           END-IF.

       CALL-KIVD.
           PERFORM PREPARE-BLOCK
           CALL "kivd" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           STRING "kivd value " WS-CODE(WS-INDEX) DELIMITED BY SIZE
               INTO WS-LABEL
           MOVE RETURN-CODE TO WS-GOT
           MOVE 0 TO RETURN-CODE
           MOVE WS-KIV-WANT(WS-INDEX) TO WS-WANT
           IF WS-WANT = 777
               MOVE 0 TO WS-WANT
           END-IF
           PERFORM CHECK-VALUE
           MOVE SPACES TO WS-LABEL
           STRING "kivd word " WS-CODE(WS-INDEX) DELIMITED BY SIZE
               INTO WS-LABEL
           MOVE KIV-TEXT-RESULT TO WS-GOT
           MOVE WS-KIV-WANT(WS-INDEX) TO WS-WANT
           PERFORM CHECK-VALUE.

       CALL-DM6LOCAL.
           PERFORM PREPARE-BLOCK
           IF WS-CODE(WS-INDEX) = 86
               MOVE "DM6" TO KIV-TEXT-BLOCK(3:3)
           END-IF
           CALL "dm6local" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           STRING "dm6local " WS-CODE(WS-INDEX) DELIMITED BY SIZE
               INTO WS-LABEL
           MOVE KIV-TEXT-RESULT TO WS-GOT
           MOVE WS-DM6-WANT(WS-INDEX) TO WS-WANT
           PERFORM CHECK-VALUE
           IF WS-CODE(WS-INDEX) = 64
               IF KIV-TEXT(1:11) NOT = "3.6.31.beta"
                  OR KIV-TEXT(12:1) NOT = "*"
                   DISPLAY "FAIL dm6local version text " KIV-TEXT(1:20)
                   ADD 1 TO WS-FAILURES
               END-IF
           END-IF.

      *> The text block doubles as the name block of SET-PREFIX: its
      *> name starts at the length word, so "KI" goes there and "V"
      *> after.
       PREPARE-BLOCK.
           MOVE WS-CODE(WS-INDEX) TO KIV-FUNCTION-CODE
           MOVE 777 TO KIV-TEXT-RESULT
           MOVE 20 TO KIV-TEXT-LENGTH
           MOVE ALL "*" TO KIV-TEXT
           MOVE SPACES TO WS-LABEL
           IF WS-CODE(WS-INDEX) = 86
               MOVE "KIV     " TO KIV-NAME
               MOVE KIV-NAME-BLOCK(3:8) TO KIV-TEXT-BLOCK(3:8)
           END-IF.

       CHECK-KIV-VERSION.
           IF KIV-TEXT(1:11) NOT = "1.6.73.beta"
              OR KIV-TEXT(12:1) NOT = "*"
               DISPLAY "FAIL kiv version text " KIV-TEXT(1:20)
               ADD 1 TO WS-FAILURES
           END-IF.

       COPY TESTCHK.
