      *> The first calls a program makes: the version of each library,
      *> a product prefix, a configuration text and a code without
      *> operation.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. FIRST-CALLS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       01  WS-KIND                     PIC -9.
       01  WS-RESULT                   PIC -9(4).
       PROCEDURE DIVISION.
           SET KIV-GET-VERSION TO TRUE
           MOVE 20 TO KIV-TEXT-LENGTH
           MOVE SPACES TO KIV-TEXT
           CALL "kiv" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           DISPLAY "KIV version:      " KIV-TEXT(1:20)
           MOVE SPACES TO KIV-TEXT
           CALL "dm6local" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           DISPLAY "DM6LOCAL version: " KIV-TEXT(1:20)

           SET KIV-QUERY-DISPLAY-KIND TO TRUE
           CALL "kivd" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE RETURN-CODE TO WS-KIND
           DISPLAY "KIV display kind:      " WS-KIND
           CALL "dm6local" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE KIV-RESULT TO WS-KIND
           DISPLAY "DM6LOCAL display kind: " WS-KIND
           MOVE 0 TO RETURN-CODE

           SET KIV-SET-PREFIX TO TRUE
           MOVE "APP" TO KIV-NAME
           CALL "kiv" USING KIV-CODE-BLOCK KIV-NAME-BLOCK
           MOVE KIV-NAME-RESULT TO WS-RESULT
           DISPLAY "SET-PREFIX APP:             " WS-RESULT

           SET KIV-SET-CONFIGURATION-TEXT TO TRUE
           MOVE "APPDIR=panels" TO KIV-TEXT
           MOVE 13 TO KIV-TEXT-LENGTH
           CALL "kiv" USING KIV-CODE-BLOCK KIV-TEXT-BLOCK
           MOVE KIV-TEXT-RESULT TO WS-RESULT
           DISPLAY "SET-CONFIGURATION-TEXT:     " WS-RESULT

           MOVE 87 TO KIV-FUNCTION-CODE
           MOVE 99 TO KIV-RESULT
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE KIV-RESULT TO WS-RESULT
           DISPLAY "code 87 (no operation):     " WS-RESULT
           MOVE 99 TO KIV-RESULT
           CALL "dm6local" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE KIV-RESULT TO WS-RESULT
           DISPLAY "code 87 in DM6LOCAL:        " WS-RESULT
           STOP RUN.
