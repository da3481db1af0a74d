      *> The checks of the test programs: each failure is shown with its
      *> entry and label and counted in WS-FAILURES.
       CHECK-VALUE.
           IF WS-GOT NOT = WS-WANT
               MOVE WS-GOT TO WS-SHOW-GOT
               MOVE WS-WANT TO WS-SHOW-WANT
               DISPLAY "FAIL " WS-ENTRY " " WS-LABEL " got " WS-SHOW-GOT
                   " want " WS-SHOW-WANT
               ADD 1 TO WS-FAILURES
           END-IF.

       CHECK-TEXT.
           IF WS-TEXT-GOT NOT = WS-TEXT-WANT
               DISPLAY "FAIL " WS-ENTRY " " WS-LABEL
                   " got '" WS-TEXT-GOT "' want '" WS-TEXT-WANT "'"
               ADD 1 TO WS-FAILURES
           END-IF.
